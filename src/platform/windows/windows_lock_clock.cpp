/*
 * Provides the process lock as a critical section with a per-thread holder flag, and the
 * millisecond clocks.
 */
#include <windows.h>

#include "platform/exit_gate.h"
#include "platform/platform.h"

namespace {
CRITICAL_SECTION processLock;
thread_local bool lockHeld = false;
}  // namespace

// Must run once before the first take: a critical section has no static initializer.
void ProcessLockCreate() { InitializeCriticalSection(&processLock); }

void ProcessLockTake() {
  ExitGateLockWaitBegin();
  EnterCriticalSection(&processLock);
  lockHeld = true;
  ExitGateLockWaitEnd();
}

void ProcessLockRelease() {
  lockHeld = false;
  LeaveCriticalSection(&processLock);
}

bool ProcessLockHeldByCaller() { return lockHeld; }

uint32_t TickCountMs() { return GetTickCount(); }
uint32_t CoarseTickCountMs() { return GetTickCount(); }
