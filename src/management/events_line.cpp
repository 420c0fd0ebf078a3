#include "management/events_line.h"

#include <cstdio>
#include <cstring>

#include "adapter/selected_adapters.h"
#include "frame/trace_settings.h"
#include "management/adapter_session.h"

namespace {

// " %4ld": a blank, then the number right-aligned in at least four places.
uint32_t PutCount(char* out, int32_t value) {
  char digits[12];
  uint32_t n = 0;
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (value < 0) digits[n++] = '-';
  uint32_t length = 0;
  out[length++] = ' ';
  for (uint32_t pad = n; pad < 4; ++pad) out[length++] = ' ';
  while (n) out[length++] = digits[--n];
  return length;
}

}  // namespace

void PrintEventsLine() {
  if (!traceSettings.eventsLineEnabled || ControlIsStderr()) return;
  char line[16 + kMaxAdapters * 13];
  uint32_t n = 0;
  std::memcpy(line, "\r  Events:", 10);
  n = 10;
  for (uint32_t row = 0; row < kMaxAdapters; ++row)
    if (sessions[row].active) n += PutCount(line + n, sessions[row].eventCount.load(std::memory_order_relaxed));
  std::fwrite(line, 1, n, controlStream);
  std::fflush(controlStream);
}
