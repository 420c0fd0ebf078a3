#include <windows.h>

#include "platform/platform.h"

namespace {
CRITICAL_SECTION processLock;
}

void ProcessLockCreate() { InitializeCriticalSection(&processLock); }
void ProcessLockTake() { EnterCriticalSection(&processLock); }
void ProcessLockRelease() { LeaveCriticalSection(&processLock); }

uint32_t TickCountMs() { return GetTickCount(); }
