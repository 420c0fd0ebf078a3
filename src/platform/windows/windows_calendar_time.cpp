/*
 * Splits seconds into UTC or local calendar fields; false on failure.
 */
#include <time.h>

#include "platform/platform.h"

bool CalendarTime(int64_t seconds, bool utc, struct tm* out) {
  time_t t = static_cast<time_t>(seconds);
  return (utc ? gmtime_s(out, &t) : localtime_s(out, &t)) == 0;
}
