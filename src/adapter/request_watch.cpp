#include "adapter/request_watch.h"

#include <atomic>

#include "platform/platform.h"

namespace {

// Each place is written by its own thread only and read by the quit watch;
// no lock, as this runs around every re-queued read. A watch that reads a
// place while its thread starts the next request may mix the two requests'
// fields in its message, never more.
struct Place {
  std::atomic<bool> active{false};
  std::atomic<uint32_t> startTick{0};
  std::atomic<uint32_t> operation{0};
  std::atomic<uint32_t> argument{0};
  std::atomic<uint8_t> requestCode{0};
};

// The main thread's and the MessageThread's (a re-queued read runs beside a
// request of the main thread).
Place places[2];

Place& Mine() { return places[OnMessageThread() ? 1 : 0]; }

}  // namespace

// The coarse tick count: this runs for every re-queued read, and the limits
// watched are hundreds of milliseconds and more.
void RequestWatchBegin(const IoctlControlBlock& block, const void* request) {
  Place& p = Mine();
  p.startTick.store(CoarseTickCountMs(), std::memory_order_relaxed);
  p.operation.store(block.operation, std::memory_order_relaxed);
  p.argument.store(block.argument, std::memory_order_relaxed);
  p.requestCode.store(block.operation == kOpSendRequest && request ? *static_cast<const uint8_t*>(request) : 0,
                      std::memory_order_relaxed);
  p.active.store(true, std::memory_order_release);
}

void RequestWatchEnd() { Mine().active.store(false, std::memory_order_release); }

bool RequestWatchHung(uint32_t sinceTick, uint32_t ms, WatchedRequest* request) {
  uint32_t now = CoarseTickCountMs();
  for (const Place& p : places) {
    if (!p.active.load(std::memory_order_acquire)) continue;
    uint32_t start = p.startTick.load(std::memory_order_relaxed);
    // Ticks wrap: "later" is decided on the difference.
    uint32_t from = static_cast<int32_t>(start - sinceTick) > 0 ? start : sinceTick;
    if (static_cast<int32_t>(now - from) < static_cast<int32_t>(ms)) continue;
    request->operation = p.operation.load(std::memory_order_relaxed);
    request->argument = p.argument.load(std::memory_order_relaxed);
    request->requestCode = p.requestCode.load(std::memory_order_relaxed);
    return true;
  }
  return false;
}
