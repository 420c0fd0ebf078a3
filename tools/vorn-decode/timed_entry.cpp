#include "timed_entry.h"

#include "decode/trace_entry.h"
#include "decode_options.h"
#include "entry_time.h"

namespace {

struct RecordClock {
  bool started = false;
  uint64_t first = 0;
  bool printed = false;
  uint64_t previous = 0;
};

RecordClock recordClock;

}  // namespace

void NoteRecordTime(uint64_t nanoseconds) {
  if (recordClock.started) return;
  recordClock.started = true;
  recordClock.first = nanoseconds;
}

void PrintTimedEntry(TextOut& out, uint32_t controller, ByteView entry, uint64_t nanoseconds) {
  TimeMode mode = decodeSettings.time;
  if (mode == kTimeAdapter) {
    PrintTraceEntryAs(out, controller, entry);
    return;
  }
  NoteRecordTime(nanoseconds);
  TimeText t;
  if (mode == kTimeAbsolute) {
    WallClockText(t, nanoseconds, decodeSettings.utc);
  } else {
    uint64_t zero = mode == kTimeRelative ? recordClock.first : recordClock.printed ? recordClock.previous : nanoseconds;
    SecondsText(t, static_cast<int64_t>(nanoseconds - zero));
  }
  recordClock.printed = true;
  recordClock.previous = nanoseconds;
  PrintTraceEntryTimed(out, controller, t.text, t.length, entry);
}
