// One trace entry as an adapter delivers it, and the one entry point of trace
// decoding.
#pragma once

#include <cstdint>

#include "common/byte_view.h"
#include "common/text_out.h"

constexpr uint32_t kIndicationBufferSize = 3008;
constexpr uint32_t kTraceEntryOffset = 8;  // where the entry starts in an indication buffer
constexpr uint32_t kMaxEntrySpan = 3000;

// The stored span of an entry: entryLength + 8, rounded up to a multiple of 4,
// at most 3000 bytes.
uint32_t TraceEntrySpan(ByteView entry);

// Prefix, record text and newline of one entry with the given controller
// number, composed into out (not flushed).
void PrintTraceEntryAs(TextOut& out, uint32_t controller, ByteView entry);

// The line prefix alone ("[Ctrl 1] 0:0006:158 - "), with the adapter's time
// stamp or, where time is not null, another time.
void PrintTraceEntryPrefix(TextBuilder& out, uint32_t controller, uint32_t timeStamp, const char* time = nullptr,
                           uint32_t timeLength = 0);

// The same with another time in the prefix in place of the entry's own.
void PrintTraceEntryTimed(TextOut& out, uint32_t controller, const char* time, uint32_t timeLength, ByteView entry);

// Clears the decoder state kept between entries (signalling assembly, register dump).
void ResetDecoderState();
