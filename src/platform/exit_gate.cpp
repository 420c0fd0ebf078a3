#include "platform/exit_gate.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/platform.h"

namespace {
// Never destroyed: the MessageThread may still use them while the process ends.
std::mutex& gateMutex = *new std::mutex;
std::condition_variable& gateChanged = *new std::condition_variable;
bool exiting = false;
bool inHandler = false;    // the MessageThread is inside the indication handler
bool stoppedInside = false;  // ... but waits for ProcessLock or has stopped for good
bool ended = false;

void SetStoppedInside(bool value) {
  std::lock_guard<std::mutex> hold(gateMutex);
  stoppedInside = value;
  gateChanged.notify_all();
}
}  // namespace

bool ExitGateEnterHandler() {
  std::lock_guard<std::mutex> hold(gateMutex);
  if (exiting) return false;
  inHandler = true;
  stoppedInside = false;
  return true;
}

void ExitGateLeaveHandler() {
  std::lock_guard<std::mutex> hold(gateMutex);
  inHandler = false;
  gateChanged.notify_all();
}

void ExitGateThreadEnded() {
  std::lock_guard<std::mutex> hold(gateMutex);
  ended = true;
  inHandler = false;
  gateChanged.notify_all();
}

void ExitGateLockWaitBegin() {
  if (OnMessageThread()) SetStoppedInside(true);
}

void ExitGateLockWaitEnd() {
  if (!OnMessageThread()) return;
  bool stop;
  {
    std::lock_guard<std::mutex> hold(gateMutex);
    stop = exiting;
    if (!stop) stoppedInside = false;
  }
  // The exit owner may be closing the files now; this thread must not go on.
  if (stop) ExitGateStopForever();
}

void ExitGateBeginExit() {
  std::lock_guard<std::mutex> hold(gateMutex);
  exiting = true;
}

bool ExitGateExiting() {
  std::lock_guard<std::mutex> hold(gateMutex);
  return exiting;
}

void ExitGateWaitQuiet() {
  std::unique_lock<std::mutex> hold(gateMutex);
  gateChanged.wait(hold, [] { return ended || !inHandler || stoppedInside; });
}

bool ExitGateWaitQuietFor(uint32_t ms) {
  std::unique_lock<std::mutex> hold(gateMutex);
  return gateChanged.wait_for(hold, std::chrono::milliseconds(ms), [] { return ended || !inHandler || stoppedInside; });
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
