#include "output/history_lock.h"

#include <mutex>
#include <thread>

#include "platform/exit_gate.h"
#include "platform/platform.h"

namespace {
// Never destroyed: the MessageThread may still reach it while the process ends.
std::mutex& historyMutex = *new std::mutex;
}  // namespace

void HistoryLockTake() {
  if (historyMutex.try_lock()) return;
  if (ProcessLockHeldByCaller()) {
    do {
      ProcessLockRelease();
      std::this_thread::yield();
      ProcessLockTake();
    } while (!historyMutex.try_lock());
    return;
  }
  ExitGateLockWaitBegin();
  historyMutex.lock();
  ExitGateLockWaitEnd();
}

void HistoryLockRelease() { historyMutex.unlock(); }
