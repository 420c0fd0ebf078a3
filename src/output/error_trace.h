// Error traces: everything a history holds when a call fails is printed as it
// is pushed out, framed by a begin and an end line.
#pragma once

#include <cstdint>

#include "output/history.h"

// Starts an error trace, or moves the end of the running one to the newest
// entry: everything the history holds now is printed as it is pushed out.
void BeginErrorTrace(EntryHistory& history, uint32_t row);

// The begin or end line of the error trace of the adapter in `row`.
void PrintErrorTraceLine(uint32_t row, bool begin);
