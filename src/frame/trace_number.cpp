/*
 * Splits a trace number at its first '-'. The characters are not checked to be digits and get no
 * terminating 0; the two lengths tell how many count.
 */
#include "frame/trace_number.h"

#include <cstring>

void ParseTraceNumber(const char* text, TraceNumberRange* record, uint8_t direction) {
  record->direction = direction;
  uint32_t low = 0;
  while (text[low] && text[low] != '-' && low < kTraceDigits) {
    record->lowDigits[low] = text[low];
    ++low;
  }
  record->lowLength = static_cast<uint8_t>(low);
  if (text[low] == '-') {
    const char* high = text + low + 1;
    uint32_t n = 0;
    // "100-" gives a second number of length 0.
    while (high[n] && n < kTraceDigits) {
      record->highDigits[n] = high[n];
      ++n;
    }
    record->highLength = static_cast<uint8_t>(n);
  } else {
    std::memcpy(record->highDigits, record->lowDigits, low);
    record->highLength = record->lowLength;
  }
}
