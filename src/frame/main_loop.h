// The main loop: one key at a time, each command run under ProcessLock.
#pragma once

#include <cstdint>

// Returns when q was pressed or a quit was requested (SIGINT, SIGTERM, SIGHUP;
// Ctrl-C on Windows). When the driver device goes away, ends the program.
void RunMainLoop();

// The same, calling tick (without ProcessLock) every tickMs while it waits
// for keys, and after a key when the time for it has come.
void RunMainLoopTicking(void (*tick)(), uint32_t tickMs);
