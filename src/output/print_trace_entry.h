// One trace entry of a selected adapter printed on the TraceStream.
#pragma once

#include <cstdint>

#include "common/byte_view.h"

// Prints the line of one entry of the adapter in `row` on the TraceStream.
void PrintTraceEntry(uint32_t row, ByteView entry);
