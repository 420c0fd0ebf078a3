// One trace entry of a selected adapter printed on the TraceStream.
#pragma once

#include <cstdint>

#include "common/byte_view.h"

// Prints the line of one entry of the adapter in `row` on the TraceStream.
void PrintTraceEntry(uint32_t row, ByteView entry);

// A listener that sees every printed entry with its text (prefix, record and
// newlines), on the thread that prints it; none by default.
using PrintedEntryListener = void (*)(uint32_t controller, ByteView entry, ByteView text);
void SetPrintedEntryListener(PrintedEntryListener listener);
