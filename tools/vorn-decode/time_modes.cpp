/*
 * Turns times in nanoseconds into text: a wall clock with milliseconds, an ISO 8601 time with its
 * zone, or plain seconds with a sign; it also finds a time mode by its name. Fields splits a time
 * into seconds, milliseconds and calendar fields for the two calendar forms, and Set keeps the
 * stored length within the buffer. WallClockText remembers the text of the last second in static
 * storage, so its calls must not overlap.
 */
#include "time_modes.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/platform.h"

namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;

void Set(TimeText& t, int n) {
  // snprintf returns the length it would have needed, or a negative value on failure; the length
  // kept is that of the text really in the buffer.
  t.length = n < 0 ? 0 : static_cast<uint32_t>(n) < kTimeTextMax ? static_cast<uint32_t>(n) : kTimeTextMax - 1;
}

// Days since 1970-01-01 of a civil date (the proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
  // Years are counted from March, so that a leap day is the last day of its year; January and
  // February belong to the year before.
  year -= month <= 2;
  // Rounds down for negative years as well: -1 gives era -1, where plain division would give 0.
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
  // March counts as month 0 and February as 11; (153 * m + 2) / 5 gives the days before month m,
  // as 31 for April. The -3 wraps in unsigned arithmetic and still comes out right.
  unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 400 years have 146,097 days, and 719,468 days lie between 0000-03-01 and 1970-01-01. For
  // 1970-01-01 itself, era 4 and day 135,080 of it add up to 719,468, so the result is 0.
  return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

// The seconds and milliseconds of the time, and its calendar fields when
// asked for; false when they cannot be had.
bool Fields(uint64_t nanoseconds, bool utc, struct tm* fields, unsigned* milliseconds, int64_t* seconds) {
  *seconds = static_cast<int64_t>(nanoseconds / kNanosecondsPerSecond);
  *milliseconds = static_cast<unsigned>(nanoseconds % kNanosecondsPerSecond / 1000000);
  // Seconds and milliseconds are set even when the calendar fails, and both callers go on to use
  // them. A null fields skips the calendar.
  return !fields || CalendarTime(*seconds, utc, fields);
}

}  // namespace

// Names must match exactly, in lower case; for an unknown one *mode is left as it was.
bool TimeModeNamed(const char* name, TimeMode* mode) {
  static const struct {
    const char* name;
    TimeMode mode;
  } kModes[] = {{"adapter", kTimeAdapter}, {"abs", kTimeAbsolute}, {"rel", kTimeRelative}, {"delta", kTimeDelta}};
  for (const auto& m : kModes)
    if (std::strcmp(name, m.name) == 0) {
      *mode = m.mode;
      return true;
    }
  return false;
}

void WallClockText(TimeText& t, uint64_t nanoseconds, bool utc) {
  // The calendar of the last second asked for: records come many a second.
  static struct {
    // Needed for the first call: the second 0 in local time would otherwise match the initial
    // values and give an empty text.
    bool valid = false;
    bool utc = false;
    int64_t seconds = 0;
    char text[kTimeTextMax] = {};
    int length = 0;
  } last;
  struct tm f;
  unsigned ms;
  int64_t seconds;
  // The calendar is left out here, as it is needed only when the second changes.
  Fields(nanoseconds, utc, nullptr, &ms, &seconds);
  // The zone is part of the key, since the same second reads differently in UTC and in local time.
  if (!last.valid || last.seconds != seconds || last.utc != utc) {
    last.valid = true;
    last.utc = utc;
    last.seconds = seconds;
    // A time the calendar cannot express is shown as its count of seconds, which still gets the
    // milliseconds below.
    if (CalendarTime(seconds, utc, &f))
      last.length = snprintf(last.text, kTimeTextMax, "%04d-%02d-%02d %02d:%02d:%02d", f.tm_year + 1900,
                             f.tm_mon + 1, f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec);
    else
      last.length = snprintf(last.text, kTimeTextMax, "%lld", static_cast<long long>(seconds));
  }
  // The milliseconds after the second's text, without the printf machinery:
  // this runs for every entry.
  uint32_t n = static_cast<uint32_t>(last.length);
  // The buffer must have room for five more characters after this text: the point, three digits
  // and the closing zero.
  std::memcpy(t.text, last.text, n);
  t.text[n] = '.';
  // Leading zeros are kept: 47 milliseconds become ".047".
  t.text[n + 1] = static_cast<char>('0' + ms / 100);
  t.text[n + 2] = static_cast<char>('0' + ms / 10 % 10);
  t.text[n + 3] = static_cast<char>('0' + ms % 10);
  t.text[n + 4] = 0;
  t.length = n + 4;
}

void IsoTimeText(TimeText& t, uint64_t nanoseconds, bool utc) {
  struct tm f;
  unsigned ms;
  int64_t seconds;
  if (!Fields(nanoseconds, utc, &f, &ms, &seconds)) {
    // The fallback is 1970-01-01T00:00:00 with the time's own milliseconds. The day is set because
    // 0 is no day of a month, and utc because an offset worked out from these fields would mean
    // nothing.
    utc = true;
    f = tm{};
    f.tm_year = 70;
    f.tm_mday = 1;
  }
  int n = snprintf(t.text, kTimeTextMax, "%04d-%02d-%02dT%02d:%02d:%02d.%03u", f.tm_year + 1900, f.tm_mon + 1,
                   f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec, ms);
  // Sets the length before the zone is added, since the zone's text is written at t.length.
  Set(t, n);
  if (utc) {
    Set(t, n + snprintf(t.text + t.length, kTimeTextMax - t.length, "Z"));
    return;
  }
  // The zone's offset: the local fields read as UTC, less the time itself.
  int64_t asUtc = DaysFromCivil(f.tm_year + 1900, static_cast<unsigned>(f.tm_mon + 1), static_cast<unsigned>(f.tm_mday)) *
                      86400 +
                  f.tm_hour * 3600 + f.tm_min * 60 + f.tm_sec;
  // In minutes: with local fields reading 13:00 at 12:00 UTC the difference is 3600 seconds, so 60
  // minutes, written "+01:00".
  int64_t offset = (asUtc - seconds) / 60;
  char sign = offset < 0 ? '-' : '+';
  // The sign is already taken, and both parts need a positive value: -210 minutes would otherwise
  // give a negative hour and a negative minute instead of "-03:30".
  if (offset < 0) offset = -offset;
  Set(t, n + snprintf(t.text + t.length, kTimeTextMax - t.length, "%c%02d:%02d", sign, static_cast<int>(offset / 60),
                      static_cast<int>(offset % 60)));
}

void SecondsText(TimeText& t, int64_t nanoseconds) {
  bool negative = nanoseconds < 0;
  // Negated as an unsigned value, because the smallest int64_t has no positive counterpart.
  uint64_t magnitude = negative ? 0u - static_cast<uint64_t>(nanoseconds) : static_cast<uint64_t>(nanoseconds);
  // Cut to microseconds, not rounded: -1,500,000,999 gives "-1.500000". The sign is written apart
  // from the digits, so -999 still shows it, as "-0.000000".
  Set(t, snprintf(t.text, kTimeTextMax, "%s%llu.%06llu", negative ? "-" : "",
                  static_cast<unsigned long long>(magnitude / kNanosecondsPerSecond),
                  static_cast<unsigned long long>(magnitude % kNanosecondsPerSecond / 1000)));
}
