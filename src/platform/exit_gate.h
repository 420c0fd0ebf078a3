// Keeps the MessageThread away from the open files while the process ends.
//
// ExitProgram closes every open file. The MessageThread may be writing trace
// text to one of them at that moment, without ProcessLock. The gate tracks
// where the thread is: inside the indication handler it may write; waiting for
// a read, waiting for ProcessLock or stopped for good it cannot. ExitProgram
// closes the files only once the thread is in one of the latter places, and a
// MessageThread that gets ProcessLock after the exit has begun stops there.
#pragma once

#include <cstdint>

// The MessageThread, around each call of the indication handler. Enter returns
// false when the exit has begun: the thread must then end without handling.
bool ExitGateEnterHandler();
void ExitGateLeaveHandler();
// The MessageThread has left its loop for good.
void ExitGateThreadEnded();

// Called by ProcessLockTake around the wait for the lock. After the lock has
// been taken, a MessageThread that finds the exit begun stops for good.
void ExitGateLockWaitBegin();
void ExitGateLockWaitEnd();

// ExitProgram: marks the exit as begun (no handler starts from now on).
void ExitGateBeginExit();
// True once the exit has begun.
bool ExitGateExiting();
// Waits until the MessageThread cannot write any more. Not called on the
// MessageThread itself.
void ExitGateWaitQuiet();
// The same, for at most ms milliseconds; false when the time ran out.
bool ExitGateWaitQuietFor(uint32_t ms);
// A thread that is not the exit's owner stops here for good.
[[noreturn]] void ExitGateStopForever();
