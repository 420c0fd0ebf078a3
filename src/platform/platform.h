// What the program needs of the operating system beyond the driver channel.
#pragma once

#include <cstdint>

// ProcessLock: the one process-wide lock. No path takes it while holding it.
void ProcessLockCreate();
void ProcessLockTake();
void ProcessLockRelease();

// The system's millisecond tick count.
uint32_t TickCountMs();
