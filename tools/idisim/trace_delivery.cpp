// Trace delivery: entries reach the client in MAN_TRACE_IND only while
// "Trace\Log Buffer" events are on, and only when the facility that produces
// them is switched on at the adapter: the facility of the record type's row
// (decode/trace_record.h, where each facility names its switch). B-channel
// data is cut to "Trace\Max Log Length".
// Directives: trace, trace-capture, load.
#include <cstring>

#include "capture/capture_reader.h"
#include "common/record_types.h"
#include "decode/trace_record.h"
#include "management.h"

namespace {

constexpr uint32_t kMaxEntry = 3000;

uint32_t Setting(MgmtAdapter& a, const char* path) {
  MgmtVariable* v = FindVariable(a, path);
  return v ? IntegerValue(*v) : 0;
}

// The channel of a record that names one in its qualifier.
uint32_t ChannelBit(uint8_t qualifier) {
  uint32_t channel = (qualifier & 0x80) ? 255u - qualifier : qualifier;
  return 1u << ((channel + 31) % 32);  // channel n is bit n - 1
}

// The facility of the type's row (decode/trace_record.h) decides.
bool Admitted(MgmtAdapter& a, uint8_t type, uint8_t qualifier) {
  const RecordTypeRow* row = RecordTypeRowOf(type);
  uint32_t events = Setting(a, "Trace\\Event Enable");
  switch (row ? row->facility : kFacilityAlways) {
    case kFacilityBChannel: return (Setting(a, "Trace\\B-Ch# Enable") & ChannelBit(qualifier)) != 0;
    case kFacilityAudio: return (Setting(a, "Trace\\AudioCh# Enable") & ChannelBit(qualifier)) != 0;
    case kFacilityEye: return (Setting(a, "Trace\\EyeCh# Enable") & ChannelBit(qualifier)) != 0;
    case kFacilityTexts: return Setting(a, "Trace\\Misc Txt Mask") != 0;
    case kFacilityDebug: return (events & 0x0004) != 0;
    case kFacilityFrames: return (events & 0x0001) != 0;
    case kFacilityLayer2: return (events & 0x0008) != 0;
    case kFacilitySignalling: return (events & 0x0010) != 0;
    case kFacilityLayers1And3: return (events & 0x0020) != 0;
    case kFacilityAlways: return true;
  }
  return true;
}

}  // namespace

bool DeliverTraceEntry(MgmtAdapter& a, const std::vector<uint8_t>& original, bool ownEntry) {
  if (original.size() < kEntryHeaderSize || !DeliveryOn(a)) return false;
  std::vector<uint8_t> entry(original.begin(), original.size() > kMaxEntry ? original.begin() + kMaxEntry : original.end());
  uint8_t type = entry[kEntryRecordType], qualifier = entry[kEntryQualifier];
  if (!ownEntry && !Admitted(a, type, qualifier)) {
    ++a.traceHeld;
    return false;
  }
  if ((type == kRecordBChannelSent || type == kRecordBChannelReceived) && entry.size() >= kEntryWord2) {
    uint32_t limit = Setting(a, "Trace\\Max Log Length");
    uint32_t count = entry[kEntryWord1] | entry[kEntryWord1 + 1] << 8;
    if (count > limit) {
      count = limit;
      entry[kEntryWord1] = static_cast<uint8_t>(count);
      entry[kEntryWord1 + 1] = static_cast<uint8_t>(count >> 8);
      if (entry.size() > kEntryWord2 + count) entry.resize(kEntryWord2 + count);
      uint32_t length = static_cast<uint32_t>(entry.size() - kEntryHeaderSize);
      entry[kEntryLength] = static_cast<uint8_t>(length);
      entry[kEntryLength + 1] = static_cast<uint8_t>(length >> 8);
    }
  }
  std::vector<uint8_t> indication(8, 0);
  indication[0] = kManTraceInd;
  indication[6] = static_cast<uint8_t>(a.handle);
  indication[7] = static_cast<uint8_t>(a.handle >> 8);
  indication.insert(indication.end(), entry.begin(), entry.end());
  QueueIndication(indication.data(), static_cast<uint32_t>(indication.size()));
  ++a.traceDelivered;
  return true;
}

namespace {

int64_t startMs = -1;

uint32_t StampNow() {
  if (startMs < 0) startMs = NowMs();
  return static_cast<uint32_t>(NowMs() - startMs + 1);
}

// ---- trace HANDLE STAMP TYPE QUALIFIER [DATA...] ----
// STAMP: milliseconds, or "now". DATA words: hex bytes, w:N (16-bit word,
// little-endian), s:TEXT (the characters and a 0 byte).

StepResult RunTrace(TimelineStep& step) {
  MgmtAdapter* a = FindManaged(static_cast<uint32_t>(step.number[0]));
  if (!a) return kStepDone;
  std::vector<uint8_t> entry = step.bytes;
  if (step.number[1] < 0) {
    uint32_t stamp = StampNow();
    for (int i = 0; i < 4; ++i) entry[i] = static_cast<uint8_t>(stamp >> (8 * i));
  }
  DeliverTraceEntry(*a, entry);
  return kStepDone;
}

bool ParseData(const std::vector<std::string>& words, size_t first, std::vector<uint8_t>* bytes, std::string* error) {
  for (size_t i = first; i < words.size(); ++i) {
    const std::string& w = words[i];
    uint64_t n = 0;
    if (w.rfind("s:", 0) == 0) {
      bytes->insert(bytes->end(), w.begin() + 2, w.end());
      bytes->push_back(0);
    } else if (w.rfind("w:", 0) == 0) {
      if (!ParseNumber(w.substr(2), 0xFFFF, &n)) return Fail(error, "bad word '" + w + "'");
      bytes->push_back(static_cast<uint8_t>(n));
      bytes->push_back(static_cast<uint8_t>(n >> 8));
    } else {
      if (w.size() % 2 != 0) return Fail(error, "odd number of hex digits in '" + w + "'");
      for (size_t k = 0; k < w.size(); k += 2) {
        if (!ParseNumber("0x" + w.substr(k, 2), 0xFF, &n)) return Fail(error, "not hex: '" + w + "'");
        bytes->push_back(static_cast<uint8_t>(n));
      }
    }
  }
  return true;
}

bool ParseTrace(const ScenarioLine& line, std::string* error) {
  const std::vector<std::string>& w = line.words;
  if (w.size() < 5) return Fail(error, "usage: trace HANDLE STAMP|now TYPE QUALIFIER [DATA...]");
  MgmtAdapter* a = ManagedAdapter(w[1], error);
  if (!a) return false;
  TimelineStep step;
  step.run = RunTrace;
  step.line = line.number;
  step.number[0] = a->handle;
  uint64_t stamp = 0, type = 0, qualifier = 0;
  if (w[2] == "now") {
    step.number[1] = -1;
  } else if (!ParseNumber(w[2], 0xFFFFFFFFu, &stamp)) {
    return Fail(error, "bad stamp '" + w[2] + "'");
  }
  if (!ParseNumber(w[3], 0xFF, &type) || !ParseNumber(w[4], 0xFF, &qualifier))
    return Fail(error, "bad type or qualifier");
  std::vector<uint8_t> data;
  if (!ParseData(w, 5, &data, error)) return false;
  if (data.size() > kMaxEntry - 8) return Fail(error, "entry longer than 3000 bytes");
  step.bytes = {static_cast<uint8_t>(stamp), static_cast<uint8_t>(stamp >> 8), static_cast<uint8_t>(stamp >> 16),
                static_cast<uint8_t>(stamp >> 24), static_cast<uint8_t>(data.size()),
                static_cast<uint8_t>(data.size() >> 8), static_cast<uint8_t>(type), static_cast<uint8_t>(qualifier)};
  step.bytes.insert(step.bytes.end(), data.begin(), data.end());
  AddTimelineStep(step);
  return true;
}

// ---- trace-capture HANDLE FILE ----
// Every entry of a capture file (as vorn -p writes it), in order.

StepResult RunTraceCapture(TimelineStep& step) {
  MgmtAdapter* a = FindManaged(static_cast<uint32_t>(step.number[0]));
  static CaptureReader reader;
  CaptureFault fault;
  if (!a || CaptureReaderOpen(reader, step.text.c_str(), &fault) != 0) {
    fprintf(stderr, "idisim: line %d: %s\n", step.line, fault.text);
    return kStepDone;
  }
  CaptureRecord record;
  // vorn's own notes (a trace switch turned) are no entries of the adapter.
  while (CaptureReadRecord(reader, &record, &fault) == 1)
    if (record.note == 0)
      DeliverTraceEntry(*a, std::vector<uint8_t>(record.entry.data, record.entry.data + record.entry.size));
  CaptureReaderClose(reader);
  return kStepDone;
}

bool ParseTraceCapture(const ScenarioLine& line, std::string* error) {
  if (line.words.size() != 3) return Fail(error, "usage: trace-capture HANDLE FILE");
  MgmtAdapter* a = ManagedAdapter(line.words[1], error);
  if (!a) return false;
  TimelineStep step;
  step.run = RunTraceCapture;
  step.line = line.number;
  step.number[0] = a->handle;
  step.text = line.words[2];
  AddTimelineStep(step);
  return true;
}

// ---- load HANDLE COUNT ----
// COUNT generated entries, handed over as fast as the client takes them: one
// for every read the client has pending, until all are delivered. Blocks the
// timeline meanwhile. While delivery is off nothing is generated.

const std::vector<uint8_t>& LoadEntry(uint32_t i) {
  // A D-channel SETUP, a B-channel frame and a text, in turn.
  static std::vector<uint8_t> kinds[3];
  if (kinds[0].empty()) {
    kinds[0] = {0, 0, 0, 0, 0, 0, 3, 0, 14, 0, 0x02, 0x01, 0x00, 0x00, 0x08, 0x01, 0x05,
                0x05, 0x04, 0x03, 0x80, 0x90, 0xA3, 0x18};
    kinds[1] = {0, 0, 0, 0, 0, 0, 1, 1, 30, 0};
    for (int k = 0; k < 30; ++k) kinds[1].push_back(static_cast<uint8_t>(k * 7));
    const char text[] = "load entry";
    kinds[2] = {0, 0, 0, 0, 0, 0, 24, 0};
    kinds[2].insert(kinds[2].end(), text, text + sizeof text);
    for (auto& k : kinds) {
      k[4] = static_cast<uint8_t>(k.size() - 8);
      k[5] = static_cast<uint8_t>((k.size() - 8) >> 8);
    }
  }
  return kinds[i % 3];
}

StepResult RunLoad(TimelineStep& step) {
  MgmtAdapter* a = FindManaged(static_cast<uint32_t>(step.number[0]));
  int64_t& done = step.number[2];
  if (!a) return kStepDone;
  // Entries of a switched-off facility are dropped without taking a read, so
  // the work of one call is bounded: the client's requests must be served too.
  constexpr int kEntriesPerTurn = 4096;
  int turn = 0;
  while (done < step.number[1] && DeliveryOn(*a) && QueuedIndicationCount() < PendingReadCount()) {
    if (++turn > kEntriesPerTurn) {
      step.deadlineMs = NowMs();  // come back at once, after the socket
      return kStepBlocked;
    }
    std::vector<uint8_t> entry = LoadEntry(static_cast<uint32_t>(done));
    uint32_t stamp = static_cast<uint32_t>(done + 1);
    for (int i = 0; i < 4; ++i) entry[i] = static_cast<uint8_t>(stamp >> (8 * i));
    DeliverTraceEntry(*a, entry);
    ++done;
  }
  return done >= step.number[1] ? kStepDone : kStepBlocked;
}

bool ParseLoad(const ScenarioLine& line, std::string* error) {
  uint64_t count = 0;
  if (line.words.size() != 3) return Fail(error, "usage: load HANDLE COUNT");
  MgmtAdapter* a = ManagedAdapter(line.words[1], error);
  if (!a) return false;
  if (!ParseNumber(line.words[2], 0xFFFFFFFFu, &count)) return Fail(error, "bad count '" + line.words[2] + "'");
  TimelineStep step;
  step.run = RunLoad;
  step.line = line.number;
  step.number[0] = a->handle;
  step.number[1] = static_cast<int64_t>(count);
  AddTimelineStep(step);
  return true;
}

}  // namespace

IDISIM_DIRECTIVE("trace", ParseTrace);
IDISIM_DIRECTIVE("trace-capture", ParseTraceCapture);
IDISIM_DIRECTIVE("load", ParseLoad);
