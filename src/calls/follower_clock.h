// The follower's clock for a trace read as it is written: while a controller
// has no entry, its time goes on with the wall clock from its last entry's
// capture time and time stamp, so that a timer runs out on time although no
// entry comes to tell the time (an unanswered SETUP on a silent line).
#pragma once

#include <cstdint>

#include "calls/expert_follower.h"

// Controllers with a clock of their own: every interface of a pcapng section.
constexpr uint32_t kClockedControllers = 256;

struct ClockedController {
  uint32_t controller = 0;
  uint32_t stamp = 0;     // the last entry's time stamp (adapter milliseconds)
  uint64_t captured = 0;  // its capture time (nanoseconds since 1970)
  uint64_t arrived = 0;   // when it came, on the caller's steady clock (nanoseconds)
};

struct FollowerClock {
  uint32_t count = 0;
  ClockedController row[kClockedControllers];
};

void ResetFollowerClock(FollowerClock& clock);

// An entry of the controller came at `now` (the caller's steady clock).
// Beyond kClockedControllers controllers the rest keep the entries' time only.
void FollowerClockEntry(FollowerClock& clock, uint32_t controller, uint64_t captured, uint32_t stamp, uint64_t now);

// Every controller's time moved on to `now`: the timers due by then run out
// (FollowClock), their findings raised in the follower's tables.
void FollowerClockRun(const FollowerClock& clock, ExpertFollower& f, uint64_t now);
