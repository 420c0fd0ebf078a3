// The lock of the error-trace histories and of the trace text that the
// history and window code writes.
//
// The MessageThread stores entries and prints error-trace and window lines
// without ProcessLock; at shutdown the main thread empties the histories
// while holding ProcessLock. This lock keeps the two apart, so that one
// history is never used by both threads at once and the shared trace text and
// decoder state are never entered twice. Its holder takes no other lock.
#pragma once

// Takes the lock. On the MessageThread a wait counts as a wait for a lock, so
// an exit that has begun meanwhile is not held up by it. A caller that holds
// ProcessLock gives it up while it waits: the holder may be on its way out of
// the program (a failed trace write) and need ProcessLock for that.
void HistoryLockTake();
void HistoryLockRelease();
