// One entry as vorn-decode's trace prints it: the line prefix carries the
// time that --time asks for (the adapter's time stamp by default).
#pragma once

#include <cstdint>

#include "common/byte_view.h"
#include "common/text_out.h"

// Every record read passes here, printed or not: the first one is the zero
// of --time=rel.
void NoteRecordTime(uint64_t nanoseconds);

// Composes the entry with its prefix into out; --time=delta counts from the
// entry composed before.
void PrintTimedEntry(TextOut& out, uint32_t controller, ByteView entry, uint64_t nanoseconds);
