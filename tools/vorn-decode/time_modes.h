// The times vorn-decode can show for a record (--time, --utc): the adapter's
// own time stamp (the trace's prefix), the capture's wall-clock time, the
// seconds since the first record, or since the previous one.
#pragma once

#include <cstdint>

enum TimeMode : uint8_t { kTimeAdapter, kTimeAbsolute, kTimeRelative, kTimeDelta };

constexpr uint32_t kTimeTextMax = 48;

struct TimeText {
  char text[kTimeTextMax] = {};
  uint32_t length = 0;
};

// The mode of a --time value; false for another word.
bool TimeModeNamed(const char* name, TimeMode* mode);

// "2026-12-22 14:32:05.123": the wall-clock time of the capture time
// (nanoseconds since 1970), local or UTC.
void WallClockText(TimeText& t, uint64_t nanoseconds, bool utc);

// "2026-12-22T14:32:05.123+01:00", or with "Z" in UTC: ISO 8601 with milliseconds.
void IsoTimeText(TimeText& t, uint64_t nanoseconds, bool utc);

// "12.345678": seconds with microseconds, negative with a '-'.
void SecondsText(TimeText& t, int64_t nanoseconds);
