// Bounds the shutdown when the driver hangs. The waits for the driver have no
// time limit in normal work; but once a quit was requested, a request that
// has not come back within 5 seconds, or is still under way at a second quit
// request, ends the program with a line naming it and exit code 1.
#pragma once

#include <cstdint>

constexpr uint32_t kQuitAnswerLimitMs = 5000;

// Run by the console layer for every quit request and regularly after the
// first one, with the number of quit requests so far. May end the program.
void QuitWatch(uint32_t quitCount);
