#include "adapter/indication_queue.h"

#include <atomic>

#include "platform/exit_gate.h"
#include "platform/platform.h"

IndicationSlot indicationQueue[kIndicationSlots];

namespace {
// Set before the MessageThread starts.
void (*indicationConsumer)(const uint8_t*) = nullptr;
// How the thread's reads ended: 0 while they run.
std::atomic<int> endStatus{0};
}  // namespace

int IndicationReadsEndStatus() { return endStatus.load(); }

bool IndicationReadsEndedByClose(int status) {
  return status == kStatusAborted || status == kStatusInvalidHandle;
}

void SetIndicationConsumer(void (*consumer)(const uint8_t*)) { indicationConsumer = consumer; }

int IDI_QueueRead(uint32_t argument, uint32_t slot) {
  if (slot >= kIndicationSlots) return kStatusGenFailure;
  IoctlControlBlock block;
  block.operation = kOpQueueRead;
  block.argument = argument;
  return DriverStartRead(slot, block, indicationQueue[slot].buffer, kIndicationSlotBytes);
}

void MessageThreadLoop() {
  uint32_t ringPosition = 0;
  for (;;) {
    uint32_t byteCount = 0;
    int waited = DriverWaitRead(ringPosition, &byteCount);
    if (waited != 0) {
      endStatus.store(waited);
      break;
    }
    uint32_t slot = ringPosition;
    ringPosition = (ringPosition + 1) % kIndicationSlots;

    if (!ExitGateEnterHandler()) break;
    const uint8_t* buffer = indicationQueue[slot].buffer;
    if (!IndicationIsEmpty(buffer) && indicationConsumer) indicationConsumer(buffer);
    ExitGateLeaveHandler();

    // Queued again only now, so the driver never fills a slot being read.
    int status = IDI_QueueRead(0, slot);
    if (status != kStatusPending && status != 0) {
      endStatus.store(status);
      break;
    }
  }
  bool exiting = ExitGateExiting();
  ExitGateThreadEnded();
  if (!exiting) ConsoleNoteDeviceLost();
}
