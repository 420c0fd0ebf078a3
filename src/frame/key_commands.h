// The online keyboard commands.
#pragma once

#include <cstdint>

// Runs one command with ProcessLock held by the caller. Returns 1 for q, else 0.
int HandleKey(uint16_t key);

// Key c: prints the calls being followed (vorn --expert). Without a view set
// the key does nothing.
void SetCallsViewCommand(void (*view)());
