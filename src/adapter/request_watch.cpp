#include "adapter/request_watch.h"

#include <mutex>

#include "platform/platform.h"

namespace {

struct Place {
  bool active = false;
  uint32_t startTick = 0;
  WatchedRequest request;
};

// The main thread's and the MessageThread's (a re-queued read runs beside a
// request of the main thread).
std::mutex watchMutex;
Place places[2];

Place& Mine() { return places[OnMessageThread() ? 1 : 0]; }

}  // namespace

void RequestWatchBegin(const IoctlControlBlock& block, const void* request) {
  uint32_t now = TickCountMs();
  std::lock_guard<std::mutex> hold(watchMutex);
  Place& p = Mine();
  p.active = true;
  p.startTick = now;
  p.request.operation = block.operation;
  p.request.argument = block.argument;
  p.request.requestCode = block.operation == kOpSendRequest && request ? *static_cast<const uint8_t*>(request) : 0;
}

void RequestWatchEnd() {
  std::lock_guard<std::mutex> hold(watchMutex);
  Mine().active = false;
}

bool RequestWatchHung(uint32_t sinceTick, uint32_t ms, WatchedRequest* request) {
  uint32_t now = TickCountMs();
  std::lock_guard<std::mutex> hold(watchMutex);
  for (const Place& p : places) {
    if (!p.active) continue;
    // Ticks wrap: "later" is decided on the difference.
    uint32_t from = static_cast<int32_t>(p.startTick - sinceTick) > 0 ? p.startTick : sinceTick;
    if (static_cast<int32_t>(now - from) < static_cast<int32_t>(ms)) continue;
    *request = p.request;
    return true;
  }
  return false;
}
