/*
 * Provides one process-wide lock and two millisecond clocks. A per-thread flag, set and cleared
 * while the mutex is held, tells a thread whether it is the holder without touching the mutex.
 */
#include <pthread.h>
#include <time.h>

#include "platform/exit_gate.h"
#include "platform/platform.h"

namespace {
pthread_mutex_t processLock = PTHREAD_MUTEX_INITIALIZER;
thread_local bool lockHeld = false;
}  // namespace

void ProcessLockCreate() {}

void ProcessLockTake() {
  ExitGateLockWaitBegin();
  pthread_mutex_lock(&processLock);
  lockHeld = true;
  ExitGateLockWaitEnd();
}

void ProcessLockRelease() {
  lockHeld = false;
  pthread_mutex_unlock(&processLock);
}

bool ProcessLockHeldByCaller() { return lockHeld; }

namespace {
uint32_t Milliseconds(clockid_t clock) {
  timespec now;
  clock_gettime(clock, &now);
  // The sum is cut to 32 bits and wraps after about 49.7 days, so only unsigned differences
  // between two readings are meaningful.
  return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}
}  // namespace

uint32_t TickCountMs() { return Milliseconds(CLOCK_MONOTONIC); }

#ifdef CLOCK_MONOTONIC_COARSE
uint32_t CoarseTickCountMs() { return Milliseconds(CLOCK_MONOTONIC_COARSE); }
#else
uint32_t CoarseTickCountMs() { return Milliseconds(CLOCK_MONOTONIC); }
#endif
