// Answers a well-behaved driver never gives, for the client's transport to
// cope with: frames for no request or read at all, replies longer than the
// request's output buffer, and a reply held back until the scenario lets it
// go (so that something can happen while the client waits on it).
#include <cstring>
#include <vector>

#include "idisim.h"
#include "platform/posix/idi_wire.h"

namespace {

constexpr uint8_t kStrayByte = 0xA5;
constexpr uint64_t kStrayMax = 1 << 20;  // beyond the client's receive buffer

struct Diversion {
  bool armed = false;
  uint32_t operation = 0;
  uint64_t occurrence = 0;  // of the operation, counted from the connection
  uint64_t extra = 0;       // bytes beyond the output buffer (long replies)
};
Diversion lengthen, withhold;

struct HeldReply {
  bool waiting = false;
  uint32_t tag = 0, status = 0;
  std::vector<uint8_t> bytes;
} held;

bool Matches(const Diversion& d, uint32_t operation) {
  return d.armed && d.operation == operation && OperationCount(operation) == d.occurrence;
}

// ---- stray completion|reply|read-status TAG COUNT ----
// ---- stray long-reply OPERATION N EXTRA ----

StepResult RunStray(TimelineStep& step) {
  if (step.number[0] == 0) {
    lengthen.armed = true;
    lengthen.operation = static_cast<uint32_t>(step.number[1]);
    lengthen.occurrence = static_cast<uint64_t>(step.number[2]);
    lengthen.extra = static_cast<uint64_t>(step.number[3]);
    return kStepDone;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(step.number[2]), kStrayByte);
  SendAnswer(static_cast<uint32_t>(step.number[0]), static_cast<uint32_t>(step.number[1]), 0, bytes.data(),
             static_cast<uint32_t>(bytes.size()));
  return kStepDone;
}

bool ParseStray(const ScenarioLine& line, std::string* error) {
  const std::vector<std::string>& w = line.words;
  const char* usage = "usage: stray completion|reply|read-status TAG COUNT | stray long-reply OPERATION N EXTRA";
  TimelineStep step;
  step.run = RunStray;
  step.line = line.number;
  uint64_t a = 0, b = 0, c = 0;
  if (w.size() == 5 && w[1] == "long-reply") {
    uint32_t operation = 0;
    if (!OperationFromName(w[2], &operation) || operation == kOpQueueRead)
      return Fail(error, "not a request operation: '" + w[2] + "'");
    if (!ParseNumber(w[3], 0xFFFFFFFFu, &b) || b == 0 || !ParseNumber(w[4], kStrayMax, &c) || c == 0)
      return Fail(error, usage);
    step.number[1] = operation;
    step.number[2] = static_cast<int64_t>(b);
    step.number[3] = static_cast<int64_t>(c);
  } else if (w.size() == 4) {
    if (w[1] == "completion") step.number[0] = kWireCompletion;
    else if (w[1] == "reply") step.number[0] = kWireReply;
    else if (w[1] == "read-status") step.number[0] = kWireReadStatus;
    else return Fail(error, usage);
    if (!ParseNumber(w[2], 0xFFFFFFFFu, &a) || !ParseNumber(w[3], kStrayMax, &b)) return Fail(error, usage);
    step.number[1] = static_cast<int64_t>(a);
    step.number[2] = static_cast<int64_t>(b);
  } else {
    return Fail(error, usage);
  }
  AddTimelineStep(step);
  return true;
}

// ---- withhold OPERATION N ----  ---- release ----

StepResult RunWithhold(TimelineStep& step) {
  withhold.armed = true;
  withhold.operation = static_cast<uint32_t>(step.number[0]);
  withhold.occurrence = static_cast<uint64_t>(step.number[1]);
  return kStepDone;
}

bool ParseWithhold(const ScenarioLine& line, std::string* error) {
  const std::vector<std::string>& w = line.words;
  uint32_t operation = 0;
  uint64_t n = 0;
  if (w.size() != 3 || !OperationFromName(w[1], &operation) || operation == kOpQueueRead ||
      !ParseNumber(w[2], 0xFFFFFFFFu, &n) || n == 0)
    return Fail(error, "usage: withhold OPERATION N (a request operation, N from 1)");
  TimelineStep step;
  step.run = RunWithhold;
  step.line = line.number;
  step.number[0] = operation;
  step.number[1] = static_cast<int64_t>(n);
  AddTimelineStep(step);
  return true;
}

// Blocks until the held reply has come in, then sends it.
StepResult RunRelease(TimelineStep&) {
  if (!held.waiting) return kStepBlocked;
  held.waiting = false;
  withhold.armed = false;
  SendAnswer(kWireReply, held.tag, held.status, held.bytes.data(), static_cast<uint32_t>(held.bytes.size()));
  return kStepDone;
}

bool ParseRelease(const ScenarioLine& line, std::string* error) {
  if (line.words.size() != 1) return Fail(error, "release takes no arguments");
  TimelineStep step;
  step.run = RunRelease;
  step.line = line.number;
  AddTimelineStep(step);
  return true;
}

}  // namespace

bool DivertReply(uint32_t operation, uint32_t tag, uint32_t status, const uint8_t* out, uint32_t count,
                 ByteView request, uint32_t outputLength) {
  std::vector<uint8_t> bytes(out, out + count);
  bool longer = Matches(lengthen, operation);
  if (longer) {
    // The output buffer keeps what the driver did not write; then the bytes
    // that do not fit.
    lengthen.armed = false;
    for (uint32_t i = count; i < outputLength; ++i) bytes.push_back(U8Or(request, i));
    bytes.insert(bytes.end(), static_cast<size_t>(lengthen.extra), kStrayByte);
  }
  if (Matches(withhold, operation) && !held.waiting) {
    held.waiting = true;
    held.tag = tag;
    held.status = status;
    held.bytes = bytes;
    return true;
  }
  if (!longer) return false;
  SendAnswer(kWireReply, tag, status, bytes.data(), static_cast<uint32_t>(bytes.size()));
  return true;
}

IDISIM_DIRECTIVE("stray", ParseStray);
IDISIM_DIRECTIVE("withhold", ParseWithhold);
IDISIM_DIRECTIVE("release", ParseRelease);
