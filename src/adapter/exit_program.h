// The exit path of the process once the driver device may be open.
#pragma once

constexpr int kMaxExitClosers = 8;

// Registers a function that closes one open file of the process (log file,
// ring segment, capture). ExitProgram calls every registered closer, in the
// order of registration, once no indication handler can write any more.
// Returns 0, or 1 when all places are taken.
int RegisterExitCloser(void (*closer)());

// Ends the process when the driver hangs and a quit cannot be carried out:
// prints the line on standard output, flushes what the files hold (nothing
// more can be asked of the driver) and exits with code 1. It takes over even
// from an exit that is under way and stuck.
[[noreturn]] void ExitProgramHung(const char* line);
