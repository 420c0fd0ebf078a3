// One entry as vorn-decode's trace prints it: the line prefix carries the
// time that --time asks for (the adapter's time stamp by default).
#pragma once

#include <cstdint>

#include "common/byte_view.h"
#include "common/text_out.h"

// Every entry read passes here first, printed or not: the first one is the
// zero of --time=rel, and --time=delta counts from the one before.
void NoteRecordTime(uint64_t nanoseconds);

// Composes the entry, the last one noted, with its prefix into out.
void PrintTimedEntry(TextOut& out, uint32_t controller, ByteView entry, uint64_t nanoseconds);
