// Selective trace: the facilities that the command line switched off are
// switched on while a call to or from a listed number is connected.
#pragma once

#include <cstdint>

#include "management/listing.h"

// After every listing that held a "Line" variable, end test first. number is
// the controller number of the indication being handled.
void SelectiveTraceEndTest(uint32_t row, uint32_t number, const CallInfo& call);
void SelectiveTraceBeginTest(uint32_t row, uint32_t number, const CallInfo& call);

// The window edges: the session's window fields, the begin or end line with
// the given controller number, and the facility requests (ProcessLock is
// taken here; the caller must not hold it).
void OpenSelectiveWindow(uint32_t row, uint32_t number, const CallInfo& call);
void CloseSelectiveWindow(uint32_t row, uint32_t number);
