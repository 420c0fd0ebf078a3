/*
 * Keeps one row per controller with its last entry's times and extrapolates from that row, so that
 * repeated runs start from the same base and add up no rounding.
 */
#include "calls/follower_clock.h"

namespace {

constexpr uint64_t kNanosecondsPerMillisecond = 1000000;

}  // namespace

void ResetFollowerClock(FollowerClock& clock) { clock.count = 0; }

void FollowerClockEntry(FollowerClock& clock, uint32_t controller, uint64_t captured, uint32_t stamp, uint64_t now) {
  ClockedController* row = nullptr;
  for (uint32_t i = 0; i < clock.count && !row; ++i)
    if (clock.row[i].controller == controller) row = &clock.row[i];
  if (!row) {
    if (clock.count >= kClockedControllers) return;
    row = &clock.row[clock.count++];
    row->controller = controller;
  }
  row->stamp = stamp;
  row->captured = captured;
  row->arrived = now;
}

void FollowerClockRun(const FollowerClock& clock, ExpertFollower& f, uint64_t now) {
  for (uint32_t i = 0; i < clock.count; ++i) {
    const ClockedController& r = clock.row[i];
    // A `now` before the arrival would wrap the unsigned difference.
    if (now <= r.arrived) continue;
    uint64_t passed = now - r.arrived;
    // Whole milliseconds only: 2,500,000 ns passed add 2 to the stamp.
    FollowClock(f, r.controller, r.captured + passed, r.stamp + static_cast<uint32_t>(passed / kNanosecondsPerMillisecond));
  }
}
