/*
 * Orders timers by deadline in an array heap and keeps slotPlusOne in step, so that a call's timer
 * is moved or removed without a search. Entries change place through Place, which writes both
 * tables together; SetTimer's overwrite in place keeps the call and so its slot.
 */
#include "calls/timer_queue.h"

namespace {

void Place(TimerQueue& q, uint32_t i, const TimerEntry& e) {
  q.entry[i] = e;
  q.slotPlusOne[e.callPlusOne - 1] = i + 1;
}

void SiftUp(TimerQueue& q, uint32_t i) {
  TimerEntry e = q.entry[i];
  while (i > 0) {
    uint32_t parent = (i - 1) / 2;
    if (q.entry[parent].deadline <= e.deadline) break;
    Place(q, i, q.entry[parent]);
    i = parent;
  }
  Place(q, i, e);
}

void SiftDown(TimerQueue& q, uint32_t i) {
  TimerEntry e = q.entry[i];
  for (;;) {
    uint32_t child = 2 * i + 1;
    if (child >= q.count) break;
    // The earlier child has to move up, or it would end below a later sibling.
    if (child + 1 < q.count && q.entry[child + 1].deadline < q.entry[child].deadline) ++child;
    if (e.deadline <= q.entry[child].deadline) break;
    Place(q, i, q.entry[child]);
    i = child;
  }
  Place(q, i, e);
}

void RemoveAt(TimerQueue& q, uint32_t i) {
  q.slotPlusOne[q.entry[i].callPlusOne - 1] = 0;
  if (--q.count == i) return;
  // The last entry fills the hole; coming from another branch, it may be earlier than the hole's
  // parent.
  TimerEntry moved = q.entry[q.count];
  Place(q, i, moved);
  SiftDown(q, i);
  if (q.slotPlusOne[moved.callPlusOne - 1] == i + 1) SiftUp(q, i);  // it did not go down: it may go up
}

}  // namespace

void ClearTimerQueue(TimerQueue& q) {
  // Only queued calls have a slot set, so the rest of the table needs no clearing.
  for (uint32_t i = 0; i < q.count; ++i) q.slotPlusOne[q.entry[i].callPlusOne - 1] = 0;
  q.count = 0;
}

void SetTimer(TimerQueue& q, uint32_t callPlusOne, uint32_t controller, uint64_t deadline) {
  if (callPlusOne == 0 || callPlusOne > kCallsMax) return;
  uint32_t slot = q.slotPlusOne[callPlusOne - 1];
  TimerEntry e;
  e.deadline = deadline;
  e.callPlusOne = callPlusOne;
  e.controller = controller;
  if (slot == 0) {
    Place(q, q.count, e);
    // With at most one entry per call, count is below kCallsMax here.
    SiftUp(q, q.count++);
    return;
  }
  uint64_t before = q.entry[slot - 1].deadline;
  q.entry[slot - 1] = e;
  if (deadline < before)
    SiftUp(q, slot - 1);
  else
    SiftDown(q, slot - 1);
}

void ClearTimer(TimerQueue& q, uint32_t callPlusOne) {
  if (callPlusOne == 0 || callPlusOne > kCallsMax) return;
  uint32_t slot = q.slotPlusOne[callPlusOne - 1];
  if (slot) RemoveAt(q, slot - 1);
}

bool PopExpiredTimer(TimerQueue& q, uint64_t now, TimerEntry* e) {
  if (q.count == 0 || q.entry[0].deadline >= now) return false;
  *e = q.entry[0];
  RemoveAt(q, 0);
  return true;
}
