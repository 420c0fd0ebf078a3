// The running timers of the calls followed, earliest expiry first: a binary
// heap in a fixed table with at most one entry per call, which a timer
// started anew moves and a timer stopped takes out.
#pragma once

#include <cstdint>

#include "calls/call_table.h"

struct TimerEntry {
  uint64_t deadline = 0;  // capture time of the expiry
  uint32_t callPlusOne = 0;
  uint32_t controller = 0;
};

struct TimerQueue {
  uint32_t count = 0;
  TimerEntry entry[kCallsMax];
  uint32_t slotPlusOne[kCallsMax] = {};  // per call: its entry's place + 1, 0 for none
};

void ClearTimerQueue(TimerQueue& q);

// Sets the call's entry (callPlusOne within 1..kCallsMax).
void SetTimer(TimerQueue& q, uint32_t callPlusOne, uint32_t controller, uint64_t deadline);

// Takes the call's entry out, if it has one.
void ClearTimer(TimerQueue& q, uint32_t callPlusOne);

// Takes out the earliest entry if it expires before now (deadline < now).
bool PopExpiredTimer(TimerQueue& q, uint64_t now, TimerEntry* e);
