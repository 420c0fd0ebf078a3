// The ways raw record bytes become text: the capped byte run, the B-channel
// data dump, eye and audio sample lines, and the SIG line of a reassembled
// signalling message. None prints the record's closing newline.
//
// `bytes` holds the bytes that are present (it may be shorter than the count n
// the record announces); a form that shows fewer than n bytes ends with " cont".
#pragma once

#include <cstdint>

#include "common/byte_view.h"
#include "common/text_out.h"
#include "decode/channel_number.h"

// " %02X" per byte up to the B-channel trace length, then " cont" when cut.
void DumpCappedBytes(TextOut& out, ByteView bytes, uint32_t n);

// B-channel data after its "B%d-X(%03d)" header: on the header's line while
// the trace length is 30 or less, else numbered lines of 20 bytes.
void DumpBChannelData(TextOut& out, ByteView bytes, uint32_t n);

// "[*,%d] EYE" and the 16-bit samples, one line.
void PrintEyeSamples(TextOut& out, ChannelNumber channel, ByteView bytes, uint32_t n);

// "Audio%d (%03d)" and numbered lines of ten bit-reversed samples.
void PrintAudioSamples(TextOut& out, ChannelNumber channel, ByteView bytes, uint32_t n);

// The SIG line for the assembled bytes of a complete signalling message, and
// the message decoded on the lines after it. bytesLost: the assembly could not
// keep every byte of its parts.
void PrintSigMessage(TextOut& out, ByteView assembled, bool bytesLost);
