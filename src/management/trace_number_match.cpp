/*
 * Decides whether a connected call falls under one of the configured number ranges.
 * MatchTraceNumbers walks the ranges in traceSettings, skips those for the other direction, and
 * compares the end of the remote number with both bounds through CompareTail. The first range that
 * holds the number ends the search.
 */
#include "management/trace_number_match.h"

#include <cstring>

#include "common/trace_settings.h"

namespace {

enum Direction : uint8_t { kIncoming = 0, kOutgoing = 1 };

bool Applies(const TraceNumberRange& range, uint8_t lineState) {
  return (range.direction == kOutgoing && lineState == kLineConnectedOut) ||
         (range.direction == kIncoming && lineState == kLineConnectedIn);
}

uint32_t Capped(uint8_t length, uint32_t limit) { return length < limit ? length : limit; }

// The last `length` characters of the remote number against a bound; an
// empty bound compares equal.
int CompareTail(const CallInfo& call, uint32_t remoteLength, const char* bound, uint32_t length) {
  return CompareNumberTail(call.remoteDigits, remoteLength, bound, length);
}

}  // namespace

int CompareNumberTail(const char* number, uint32_t numberLength, const char* digits, uint32_t length) {
  // Tail "123" of 4930123 is what a three-digit bound meets; length 0 compares nothing and gives
  // 0.
  return std::strncmp(number + (numberLength - length), digits, length);
}

bool MatchTraceNumbers(const CallInfo& call) {
  const TraceSettings& t = traceSettings;
  uint32_t count = t.traceNumberCount < kMaxTraceNumbers ? t.traceNumberCount : kMaxTraceNumbers;
  uint32_t remote = Capped(call.remoteLength, kAddressDigits);
  for (uint32_t i = 0; i < count; ++i) {
    const TraceNumberRange& r = t.traceNumbers[i];
    if (!Applies(r, call.lineState)) continue;
    uint32_t low = Capped(r.lowLength, kTraceDigits);
    uint32_t high = Capped(r.highLength, kTraceDigits);
    // A bound longer than the remote number would put the tail's start before the number.
    if (low > remote || high > remote) continue;
    // With bounds 100 and 200, tail 123 gives a > 0 and b < 0; swapped bounds reverse both signs.
    int a = CompareTail(call, remote, r.lowDigits, low);
    int b = CompareTail(call, remote, r.highDigits, high);
    // Between the bounds, whichever way round they were given.
    if ((a >= 0 && b <= 0) || (a <= 0 && b >= 0)) return true;
  }
  return false;
}
