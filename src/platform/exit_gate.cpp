#include "platform/exit_gate.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/platform.h"

namespace {
// The flags are atomic and every access sequentially consistent: the
// handler's side (Enter, Leave, for every indication) runs without the mutex.
// The mutex and the condition variable serve the waiters, who wait only once
// the exit has begun; a change they may wait for is announced under the
// mutex from then on. A side that sees the exit not begun yet made its change
// before the waiter looked (the one order of all these accesses), so no
// wake-up is lost.
// Never destroyed: the MessageThread may still use them while the process ends.
std::mutex& gateMutex = *new std::mutex;
std::condition_variable& gateChanged = *new std::condition_variable;
std::atomic<bool> exiting{false};
std::atomic<bool> inHandler{false};      // the MessageThread is inside the indication handler
std::atomic<bool> stoppedInside{false};  // ... but waits for ProcessLock or has stopped for good
std::atomic<bool> ended{false};

void Announce() {
  if (!exiting.load()) return;
  std::lock_guard<std::mutex> hold(gateMutex);
  gateChanged.notify_all();
}

void SetStoppedInside(bool value) {
  stoppedInside.store(value);
  Announce();
}

bool Quiet() { return ended.load() || !inHandler.load() || stoppedInside.load(); }
}  // namespace

bool ExitGateEnterHandler() {
  // In the handler first, then the look at the exit: an exit that begins
  // meanwhile sees the thread inside and waits for it.
  stoppedInside.store(false);
  inHandler.store(true);
  if (!exiting.load()) return true;
  inHandler.store(false);
  Announce();
  return false;
}

void ExitGateLeaveHandler() {
  inHandler.store(false);
  Announce();
}

void ExitGateThreadEnded() {
  ended.store(true);
  inHandler.store(false);
  Announce();
}

void ExitGateLockWaitBegin() {
  if (OnMessageThread()) SetStoppedInside(true);
}

void ExitGateLockWaitEnd() {
  if (!OnMessageThread()) return;
  stoppedInside.store(false);
  // The exit owner may be closing the files now; this thread must not go on.
  if (exiting.load()) ExitGateStopForever();
}

void ExitGateBeginExit() { exiting.store(true); }

bool ExitGateExiting() { return exiting.load(); }

void ExitGateWaitQuiet() {
  std::unique_lock<std::mutex> hold(gateMutex);
  gateChanged.wait(hold, Quiet);
}

bool ExitGateWaitQuietFor(uint32_t ms) {
  std::unique_lock<std::mutex> hold(gateMutex);
  return gateChanged.wait_for(hold, std::chrono::milliseconds(ms), Quiet);
}

void ExitGateStopForever() {
  if (OnMessageThread()) SetStoppedInside(true);
  // A thread that stops while holding ProcessLock would keep the exit's owner
  // from taking it.
  if (ProcessLockHeldByCaller()) ProcessLockRelease();
  std::mutex never;
  std::unique_lock<std::mutex> hold(never);
  std::condition_variable wakeNever;
  for (;;) wakeNever.wait(hold);
}
