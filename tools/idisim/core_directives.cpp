// The directives of the base scenario: the adapter list, refusals, and the
// timeline steps that wait, deliver indications, signal the client and close
// the device.
#include <signal.h>

#include <cstring>

#include "idisim.h"

namespace {

// ---- adapter handle=N [type=N] [channels=N] [flags=N] [name=TEXT] ----

bool ParseAdapter(const ScenarioLine& line, std::string* error) {
  // Counts the adapters added by earlier lines, so the 80th is accepted and the 81st refused.
  if (simAdapters.size() >= kSimMaxAdapters) return Fail(error, "more than 80 adapters");
  SimAdapter a;
  // These values stand when the line leaves the field out. A field given twice keeps its last
  // value.
  a.type = 3;
  a.channels = 2;
  a.flags = 0x80;
  bool haveHandle = false;
  for (size_t i = 1; i < line.words.size(); ++i) {
    std::string key, value;
    if (!SplitKeyValue(line.words[i], &key, &value)) return Fail(error, "expected key=value, got '" + line.words[i] + "'");
    uint64_t n = 0;
    // The name is text, so it is taken before the number parsing that the other fields share.
    if (key == "name") {
      // A name of exactly 32 bytes fills the array with no terminating zero; nameLength tells
      // where it ends.
      if (value.size() > sizeof a.name) return Fail(error, "name longer than 32 bytes");
      std::memcpy(a.name, value.data(), value.size());
      a.nameLength = static_cast<uint32_t>(value.size());
      continue;
    }
    // The limit is the width of the field, so the casts below lose nothing: channels=256 is
    // refused instead of becoming 0. An unknown key also gets a limit here, but is refused before
    // it is used.
    uint64_t max = key == "handle" ? 0xFFFFFFFFu : key == "flags" ? 0xFFFF : 0xFF;
    if (key != "handle" && key != "type" && key != "channels" && key != "flags")
      return Fail(error, "unknown adapter field '" + key + "'");
    if (!ParseNumber(value, max, &n)) return Fail(error, "bad number for " + key + ": '" + value + "'");
    if (key == "handle") {
      a.handle = static_cast<uint32_t>(n);
      haveHandle = true;
    } else if (key == "type") {
      a.type = static_cast<uint8_t>(n);
    } else if (key == "channels") {
      a.channels = static_cast<uint8_t>(n);
    } else {
      a.flags = static_cast<uint16_t>(n);
    }
  }
  // A separate flag is needed because handle=0 is a value a line may give.
  if (!haveHandle) return Fail(error, "adapter without handle=");
  // Added only after the whole line has parsed, so a refused line leaves no half-filled adapter.
  simAdapters.push_back(a);
  return true;
}

// The handle=N, from=N and times=N words of fail and hold, from word `first` on.
bool ParseRuleRange(const ScenarioLine& line, size_t first, FailRule* rule, std::string* error) {
  // The caller passes the index after its own arguments: 3 for fail, which has a status, and 2 for
  // hold.
  for (size_t i = first; i < line.words.size(); ++i) {
    std::string key, value;
    uint64_t n = 0;
    if (!SplitKeyValue(line.words[i], &key, &value) || !ParseNumber(value, 0xFFFFFFFFu, &n))
      return Fail(error, "expected handle=N, from=N or times=N, got '" + line.words[i] + "'");
    if (key == "handle") {
      // Without handle= the rule applies to any argument; the flag keeps that apart from handle=0.
      rule->anyHandle = false;
      rule->handle = static_cast<uint32_t>(n);
    } else if (key == "from" && n >= 1) {
      // Occurrences count from 1, so from=0 falls through to the refusal below. With from=3
      // times=2 the rule covers the third and fourth occurrence.
      rule->from = static_cast<uint32_t>(n);
    } else if (key == "times") {
      // times=0 is accepted and, like leaving it out, means no end.
      rule->times = static_cast<uint32_t>(n);
    } else {
      return Fail(error, "unexpected '" + line.words[i] + "'");
    }
  }
  return true;
}

// ---- fail OPERATION STATUS [handle=N] [from=N] [times=N] ----

bool ParseFail(const ScenarioLine& line, std::string* error) {
  if (line.words.size() < 3) return Fail(error, "usage: fail OPERATION STATUS [handle=N] [from=N] [times=N]");
  FailRule rule;
  if (!OperationFromName(line.words[1], &rule.operation)) return Fail(error, "unknown operation '" + line.words[1] + "'");
  uint64_t n = 0;
  if (!ParseNumber(line.words[2], 0xFFFFFFFFu, &n) || n == 0) return Fail(error, "bad status '" + line.words[2] + "' (not 0)");
  rule.status = static_cast<uint32_t>(n);
  // Only queue-read is barred from this status; other operations may be given it.
  if (rule.operation == kOpQueueRead && n == static_cast<uint64_t>(kStatusPending))
    return Fail(error, "997 is the pending status, not a refusal");
  if (!ParseRuleRange(line, 3, &rule, error)) return false;
  // The rule is added while the scenario is parsed, not as a timeline step, so its place among the
  // wait and sleep lines does not delay it.
  AddFailRule(rule);
  return true;
}

// ---- hold OPERATION [handle=N] [from=N] [times=N] ----

bool ParseHold(const ScenarioLine& line, std::string* error) {
  if (line.words.size() < 2) return Fail(error, "usage: hold OPERATION [handle=N] [from=N] [times=N]");
  FailRule rule;
  // The status stays 0 because a held operation is never answered.
  rule.action = kFailHold;
  if (!OperationFromName(line.words[1], &rule.operation)) return Fail(error, "unknown operation '" + line.words[1] + "'");
  if (!ParseRuleRange(line, 2, &rule, error)) return false;
  AddFailRule(rule);
  return true;
}

// ---- wait requests N | wait reads N | wait delivered | wait OPERATION N ----

enum WaitKind { kWaitRequests, kWaitReads, kWaitDelivered, kWaitOperation };

// Blocks without setting a deadline, as no point in time can satisfy it. The device server
// advances the timeline again after each frame, which is when the counts may have changed.
StepResult RunWait(TimelineStep& step) {
  uint64_t want = static_cast<uint64_t>(step.number[1]);
  bool done = false;
  switch (step.number[0]) {
    // The count is a total for the connection, not since the previous step: after "wait requests
    // 3", "wait requests 5" needs two more.
    case kWaitRequests: done = RequestCount() >= want; break;
    // Unlike the request counts, this one can fall again, as delivered indications use up pending
    // reads.
    case kWaitReads: done = PendingReadCount() >= want; break;
    // Also true at once when nothing has been queued.
    case kWaitDelivered: done = QueuedIndicationCount() == 0; break;
    case kWaitOperation: done = OperationCount(static_cast<uint32_t>(step.number[2])) >= want; break;
  }
  return done ? kStepDone : kStepBlocked;
}

// Fills number[] as RunWait reads it: the kind in 0, the count in 1, the operation in 2.
bool ParseWait(const ScenarioLine& line, std::string* error) {
  TimelineStep step;
  step.run = RunWait;
  step.line = line.number;
  const std::vector<std::string>& w = line.words;
  if (w.size() == 2 && w[1] == "delivered") {
    step.number[0] = kWaitDelivered;
  } else if (w.size() == 3) {
    uint64_t n = 0;
    if (!ParseNumber(w[2], 0xFFFFFFFFu, &n)) return Fail(error, "bad count '" + w[2] + "'");
    step.number[1] = static_cast<int64_t>(n);
    uint32_t operation = 0;
    if (w[1] == "requests") {
      step.number[0] = kWaitRequests;
    } else if (w[1] == "reads") {
      step.number[0] = kWaitReads;
    } else if (OperationFromName(w[1], &operation)) {
      step.number[0] = kWaitOperation;
      step.number[2] = operation;
    } else {
      return Fail(error, "unknown wait '" + w[1] + "'");
    }
  } else {
    return Fail(error, "usage: wait requests N | wait reads N | wait delivered | wait OPERATION N");
  }
  AddTimelineStep(step);
  return true;
}

// ---- sleep MS ----

StepResult RunSleep(TimelineStep& step) {
  // number[0] is the duration and number[1] the end time, 0 until the first run. "sleep 500"
  // reached at 2000 stores 2500; a run at 2300 blocks with that deadline, and one at 2500 is done.
  if (step.number[1] == 0) step.number[1] = NowMs() + step.number[0];  // starts when reached
  if (NowMs() >= step.number[1]) return kStepDone;
  step.deadlineMs = step.number[1];
  return kStepBlocked;
}

bool ParseSleep(const ScenarioLine& line, std::string* error) {
  uint64_t ms = 0;
  // The limit is one hour.
  if (line.words.size() != 2 || !ParseNumber(line.words[1], 3600000, &ms)) return Fail(error, "usage: sleep MILLISECONDS");
  TimelineStep step;
  step.run = RunSleep;
  step.line = line.number;
  step.number[0] = static_cast<int64_t>(ms);
  AddTimelineStep(step);
  return true;
}

// ---- indicate HEX... ----

StepResult RunIndicate(TimelineStep& step) {
  // Done as soon as the bytes are queued, whether or not a read is pending. A scenario that must
  // hold until they are taken follows it with "wait delivered".
  QueueIndication(step.bytes.data(), static_cast<uint32_t>(step.bytes.size()));
  return kStepDone;
}

bool ParseIndicate(const ScenarioLine& line, std::string* error) {
  TimelineStep step;
  step.run = RunIndicate;
  step.line = line.number;
  for (size_t i = 1; i < line.words.size(); ++i) {
    const std::string& word = line.words[i];
    // Checked per word, so a byte cannot span two words: "0102 03" gives three bytes, "010 203" is
    // refused.
    if (word.size() % 2 != 0) return Fail(error, "odd number of hex digits in '" + word + "'");
    for (size_t k = 0; k < word.size(); k += 2) {
      uint64_t byte = 0;
      // The prefix makes ParseNumber read the pair as hex: "10" becomes 16, not ten.
      if (!ParseNumber("0x" + word.substr(k, 2), 0xFF, &byte)) return Fail(error, "not hex: '" + word + "'");
      step.bytes.push_back(static_cast<uint8_t>(byte));
    }
  }
  if (step.bytes.empty()) return Fail(error, "indicate without bytes");
  // Keeps the length limit that QueueIndication sets for its callers.
  if (step.bytes.size() > 3008) return Fail(error, "indication longer than 3008 bytes");
  AddTimelineStep(step);
  return true;
}

// ---- close ----

StepResult RunClose(TimelineStep&) {
  // Only marks the connection as closing: answers already queued are still sent, later ones are
  // dropped by SendAnswer.
  CloseConnection();
  return kStepDone;
}

bool ParseClose(const ScenarioLine& line, std::string* error) {
  if (line.words.size() != 1) return Fail(error, "close takes no arguments");
  TimelineStep step;
  step.run = RunClose;
  step.line = line.number;
  AddTimelineStep(step);
  return true;
}

// ---- mark TEXT ----

StepResult RunMark(TimelineStep& step) {
  RequestLogMark(step.text);
  return kStepDone;
}

bool ParseMark(const ScenarioLine& line, std::string* error) {
  // A text with spaces must be quoted to arrive as one word.
  if (line.words.size() != 2) return Fail(error, "usage: mark TEXT");
  TimelineStep step;
  step.run = RunMark;
  step.line = line.number;
  step.text = line.words[1];
  AddTimelineStep(step);
  return true;
}

// ---- signal-client TERM|INT|HUP ----

StepResult RunSignal(TimelineStep& step) {
  // Looked up when the step runs, because no client is connected while the scenario is parsed.
  pid_t pid = ClientPid();
  // kill with pid 0 would signal idisim's own process group. With no known client the step sends
  // nothing and still counts as done.
  if (pid > 0) kill(pid, static_cast<int>(step.number[0]));
  return kStepDone;
}

bool ParseSignal(const ScenarioLine& line, std::string* error) {
  if (line.words.size() != 2) return Fail(error, "usage: signal-client TERM|INT|HUP");
  TimelineStep step;
  step.run = RunSignal;
  step.line = line.number;
  const std::string& name = line.words[1];
  // Translated while parsing, so an unknown name stops the scenario from loading instead of
  // surfacing midway.
  if (name == "TERM") step.number[0] = SIGTERM;
  else if (name == "INT") step.number[0] = SIGINT;
  else if (name == "HUP") step.number[0] = SIGHUP;
  else return Fail(error, "unknown signal '" + name + "'");
  AddTimelineStep(step);
  return true;
}

}  // namespace

// Each line defines a static whose initializer registers the parser, the only way the functions
// above are reached from outside. The variable is named after the parser, so a second name for the
// same parser here would not compile.
IDISIM_DIRECTIVE("adapter", ParseAdapter);
IDISIM_DIRECTIVE("fail", ParseFail);
IDISIM_DIRECTIVE("hold", ParseHold);
IDISIM_DIRECTIVE("wait", ParseWait);
IDISIM_DIRECTIVE("sleep", ParseSleep);
IDISIM_DIRECTIVE("indicate", ParseIndicate);
IDISIM_DIRECTIVE("close", ParseClose);
IDISIM_DIRECTIVE("signal-client", ParseSignal);
IDISIM_DIRECTIVE("mark", ParseMark);
