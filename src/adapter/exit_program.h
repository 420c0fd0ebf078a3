// The exit path of the process once the driver device may be open.
#pragma once

constexpr int kMaxExitClosers = 8;

// Registers a function that closes one open file of the process (log file,
// ring segment, capture). ExitProgram calls every registered closer, in the
// order of registration, once no indication handler can write any more.
// Returns 0, or 1 when all places are taken.
int RegisterExitCloser(void (*closer)());
