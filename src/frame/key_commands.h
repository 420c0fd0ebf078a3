// The online keyboard commands.
#pragma once

#include <cstdint>

// Runs one command with ProcessLock held by the caller. Returns 1 for q, else 0.
int HandleKey(uint16_t key);
