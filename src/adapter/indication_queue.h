// The IndicationQueue: 128 reads kept outstanding at the driver, each into its
// own slot, and the MessageThread that hands the completed slots over in
// queue order.
#pragma once

#include <cstdint>

#include "adapter/driver_channel.h"

struct IndicationSlot {
  uint8_t buffer[kIndicationSlotBytes];
};

extern IndicationSlot indicationQueue[kIndicationSlots];

// The thread's loop: wait for the slot at the ring position, hand it over,
// queue it again. Returns when a wait or a re-queue fails. When that happens
// before the exit has begun, the main loop is told that the device is gone.
void MessageThreadLoop();

// At shutdown, once trace delivery is off: waits until the MessageThread has
// handed over every indication whose read had completed, at most limitMs
// milliseconds. False when the time ran out.
bool DrainCompletedIndications(uint32_t limitMs);

// The status with which the thread's last read or re-queue failed (0 while
// it runs), and whether that status means the device was closed rather than
// a read that failed.
int IndicationReadsEndStatus();
bool IndicationReadsEndedByClose(int status);

// Where completed slots go: the program sets the indication handler, tests
// their own; while none is set the slots are queued again unread.
void SetIndicationConsumer(void (*consumer)(const uint8_t* buffer));

// Code 0 in byte 0: the slot holds no indication; it is not handed over.
inline bool IndicationIsEmpty(const uint8_t* buffer) { return buffer[0] == 0; }
