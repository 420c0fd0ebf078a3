#include "management/events_line.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "adapter/selected_adapters.h"
#include "common/console_line.h"
#include "common/text_out.h"
#include "common/trace_settings.h"
#include "management/adapter_session.h"
#include "platform/platform.h"

namespace {

// " %4ld": a blank, then the number right-aligned in at least four places.
uint32_t PutCount(char* out, int32_t value) {
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  char digits[kUnsignedDigitsMax];
  uint32_t n = FormatUnsigned(digits, magnitude, 1);
  uint32_t length = 0;
  out[length++] = ' ';
  for (uint32_t width = n + (value < 0 ? 1 : 0); width < 4; ++width) out[length++] = ' ';
  if (value < 0) out[length++] = '-';
  for (uint32_t i = 0; i < n; ++i) out[length++] = digits[i];
  return length;
}

// A terminal shows the line only once it is flushed, so it is flushed every
// time there. Into a file or a pipe the line goes through the stream's
// buffer, flushed at most every kFlushIntervalMs: under a burst of entries a
// write per entry would cost more than the entry's own trace line.
constexpr uint32_t kFlushIntervalMs = 20;
// The MessageThread and the keyboard commands both print the line.
std::atomic<FILE*> checkedStream{nullptr};
std::atomic<bool> checkedIsTerminal{false};
std::atomic<uint32_t> lastFlushMs{0};

void FlushEventsLine() {
  FILE* stream = controlStream;
  if (stream != checkedStream.load(std::memory_order_relaxed)) {
    checkedIsTerminal.store(StreamIsTerminal(stream), std::memory_order_relaxed);
    checkedStream.store(stream, std::memory_order_relaxed);
  }
  if (!checkedIsTerminal.load(std::memory_order_relaxed)) {
    uint32_t now = CoarseTickCountMs();
    if (now - lastFlushMs.load(std::memory_order_relaxed) < kFlushIntervalMs) return;
    lastFlushMs.store(now, std::memory_order_relaxed);
  }
  std::fflush(stream);
}

}  // namespace

void PrintEventsLine() {
  if (!traceSettings.eventsLineEnabled || ControlIsStderr()) return;
  char line[16 + kMaxAdapters * 13];
  uint32_t n = 0;
  std::memcpy(line, "\r  Events:", 10);
  n = 10;
  // Only the rows of selected adapters ever hold an active session.
  const uint32_t rows = selectedAdapters.count < kMaxAdapters ? selectedAdapters.count : kMaxAdapters;
  for (uint32_t row = 0; row < rows; ++row)
    if (sessions[row].active) n += PutCount(line + n, sessions[row].eventCount.load(std::memory_order_relaxed));
  std::fwrite(line, 1, n, controlStream);
  ConsoleLineOpened(controlStream);
  FlushEventsLine();
}
