/*
 * Keeps the times of the first, current and previous record in one static clock and turns a
 * record's time into the prefix that the chosen mode asks for; NoteRecordTime must run before
 * PrintTimedEntry for the same record.
 */
#include "timed_entry.h"

#include "decode/trace_entry.h"
#include "decode_options.h"
#include "time_modes.h"

namespace {

struct RecordClock {
  bool started = false;
  uint64_t first = 0;     // the first record's time
  uint64_t current = 0;   // the record now printed
  uint64_t previous = 0;  // the record before it
};

RecordClock recordClock;

}  // namespace

void NoteRecordTime(uint64_t nanoseconds) {
  RecordClock& c = recordClock;
  if (!c.started) {
    c.started = true;
    // Filling current too makes the first delta zero once the shift below copies it to previous.
    c.first = c.current = nanoseconds;
  }
  c.previous = c.current;
  c.current = nanoseconds;
}

void PrintTimedEntry(TextOut& out, uint32_t controller, ByteView entry, uint64_t nanoseconds) {
  TimeMode mode = decodeSettings.time;
  if (mode == kTimeAdapter) {
    PrintTraceEntryAs(out, controller, entry);
    return;
  }
  TimeText t;
  if (mode == kTimeAbsolute) {
    WallClockText(t, nanoseconds, decodeSettings.utc);
  } else {
    uint64_t zero = mode == kTimeRelative ? recordClock.first : recordClock.previous;
    // The cast makes an earlier record negative: 5 - 8 wraps, then reads as -3.
    SecondsText(t, static_cast<int64_t>(nanoseconds - zero));
  }
  PrintTraceEntryTimed(out, controller, t.text, t.length, entry);
}
