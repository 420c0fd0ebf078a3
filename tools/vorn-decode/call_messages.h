// vorn-decode's passes of the call windows (calls/call_windows.h) over the
// files of the command line, with the settings of its options.
#pragma once

#include <cstdint>

#include "calls/call_windows.h"
#include "capture_walk.h"

// The first pass (facility operations read). Returns 0, or 1 after a fault.
// With a tally given, the tally tracks every call as well.
int FindCalls(int argc, char** argv, WalkCounts* counts, CallTracking* tally = nullptr);

// Whether the call filters of the command line ask for the call (all without filters).
bool CallChosen(const CallRecord& call);

// The first pass of a window of calls from the first-th over the files,
// then read. Returns 0, or 1 after a fault.
int FindWindowCalls(int argc, char** argv, WalkCounts* counts, uint64_t first);

// A window found in a walk of the caller's (calls/call_windows.h), with the
// settings of the options.
void StartWindowFind(uint64_t first);
