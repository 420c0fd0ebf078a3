// The synchronous driver requests under way, one place per thread, so that a
// quit can tell whether the driver hangs and in which request.
#pragma once

#include <cstdint>

#include "platform/driver_transport.h"

// Around every request that waits for the driver. request is the output
// buffer (for IDI_SendRequest the request block, whose first byte is the
// management request), or null.
void RequestWatchBegin(const IoctlControlBlock& block, const void* request);
void RequestWatchEnd();

struct WatchedRequest {
  uint32_t operation = 0;
  uint32_t argument = 0;
  uint8_t requestCode = 0;  // IDI_SendRequest only
};

// True, with the request, when one has been under way for at least ms
// milliseconds counted from its start or from sinceTick, whichever is later.
bool RequestWatchHung(uint32_t sinceTick, uint32_t ms, WatchedRequest* request);
