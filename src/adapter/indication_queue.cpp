#include "adapter/indication_queue.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/exit_gate.h"
#include "platform/platform.h"

IndicationSlot indicationQueue[kIndicationSlots];

namespace {
// Set before the MessageThread starts.
void (*indicationConsumer)(const uint8_t*) = nullptr;
// How the thread's reads ended: 0 while they run.
std::atomic<int> endStatus{0};
// Where the thread is, for the drain at shutdown: the slot whose read it
// waits for (-1 while it handles one), and whether its loop runs.
std::atomic<int> waitingSlot{-1};
std::atomic<bool> loopRunning{false};
constexpr uint32_t kDrainPollMs = 2;
}  // namespace

bool DrainCompletedIndications(uint32_t limitMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  for (;;) {
    if (!loopRunning.load()) return true;
    int slot = waitingSlot.load();
    // Waiting for a read that has not completed: everything before it is handled.
    if (slot >= 0 && !DriverReadCompleted(static_cast<uint32_t>(slot))) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(kDrainPollMs));
  }
}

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
  loopRunning.store(true);
  for (;;) {
    uint32_t byteCount = 0;
    waitingSlot.store(static_cast<int>(ringPosition));
    int waited = DriverWaitRead(ringPosition, &byteCount);
    waitingSlot.store(-1);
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
  loopRunning.store(false);
  ExitGateThreadEnded();
  if (!exiting) ConsoleNoteDeviceLost();
}
