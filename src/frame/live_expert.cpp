#include "frame/live_expert.h"

#include <chrono>
#include <cstdio>
#include <mutex>

#include "adapter/selected_adapters.h"
#include "common/console_line.h"
#include "common/trace_settings.h"
#include "frame/expert_options.h"
#include "frame/key_commands.h"
#include "output/trace_follow_hook.h"
#include "platform/exit_gate.h"
#include "platform/platform.h"

namespace {

// The follower's tables are fed on the MessageThread and read by the main
// thread (key c, the clock's tick): this lock keeps them apart. Its holder
// takes no other lock. Never destroyed: the MessageThread may still reach it
// while the process ends.
std::mutex& followerMutex = *new std::mutex;

// A wait on the MessageThread counts as a wait for a lock, so that an exit
// that has begun meanwhile is not held up by it.
void FollowerLockTake() {
  if (followerMutex.try_lock()) return;
  if (!OnMessageThread()) {
    followerMutex.lock();
    return;
  }
  ExitGateLockWaitBegin();
  followerMutex.lock();
  ExitGateLockWaitEnd();
}

void FollowerLockRelease() { followerMutex.unlock(); }

uint64_t SteadyNanoseconds() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// Each row's clock: the last entry's time stamp and when it arrived.
struct RowClock {
  bool seen = false;
  uint32_t stamp = 0;
  uint64_t arrived = 0;
};
RowClock clocks[kMaxAdapters];

uint64_t perSeverity[3] = {};

void FollowEntry(uint32_t row, ByteView entry) {
  if (row >= kMaxAdapters) return;
  FollowerLockTake();
  RowClock& c = clocks[row];
  c.seen = true;
  c.stamp = U32LEOr(entry, 0);
  c.arrived = SteadyNanoseconds();
  FollowerLockRelease();
}

void FollowGap(uint32_t row) {
  if (row >= kMaxAdapters) return;
  FollowerLockTake();
  FollowerLockRelease();
}

void ShowCalls() {
  FollowerLockTake();
  std::fputs("  Calls in progress: none\n", controlStream);
  FollowerLockRelease();
  std::fflush(controlStream);
}

}  // namespace

void LiveExpertStart() {
  TraceFollower follower;
  follower.entry = FollowEntry;
  follower.gap = FollowGap;
  SetTraceFollower(follower);
  SetCallsViewCommand(ShowCalls);
}

void LiveExpertTick() {
  FollowerLockTake();
  FollowerLockRelease();
}

void LiveExpertSummary() {
  FollowerLockTake();
  uint64_t e = perSeverity[0], w = perSeverity[1], n = perSeverity[2];
  FollowerLockRelease();
  uint64_t total = e + w + n;
  ConsoleLineEnd();
  std::fprintf(controlStream, "%llu finding%s: %llu error%s, %llu warning%s, %llu note%s\n",
               static_cast<unsigned long long>(total), total == 1 ? "" : "s", static_cast<unsigned long long>(e),
               e == 1 ? "" : "s", static_cast<unsigned long long>(w), w == 1 ? "" : "s",
               static_cast<unsigned long long>(n), n == 1 ? "" : "s");
  std::fflush(controlStream);
}
