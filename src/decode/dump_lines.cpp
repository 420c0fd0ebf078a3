#include "decode/dump_lines.h"

#include <cstring>

#include "common/hex_dump.h"
#include "common/record_types.h"
#include "common/text_out.h"
#include "common/trace_settings.h"
#include "q931/q931_decoder.h"

namespace {

// Samples of an eye line composed in one go; the line is printed in pieces of
// this many so that the composed text always fits a capped line.
constexpr uint32_t kEyeSamplesPerPiece = kTextLineRoom / 5;

uint32_t Min(uint32_t a, uint32_t b) { return a < b ? a : b; }

void PrintCont(TextOut& out) { TextPut(out, " cont", 5); }

void PrintChannel(TextOut& out, ChannelNumber channel) {
  if (channel.minus) TextChar(out, '-');
  TextUnsigned(out, channel.number);
}

void PrintSampleTag(TextOut& out, ChannelNumber channel, const char* what) {
  TextPut(out, "[*,", 3);
  PrintChannel(out, channel);
  TextChar(out, ']');
  TextPuts(out, what);
}

// Byte `index` of the samples as two characters; a byte outside the count or
// outside the bytes present shows as "??".
void SampleByteDigits(char* two, ByteView bytes, uint32_t n, uint32_t index, const char* table, bool reversed) {
  uint8_t byte;
  if (index >= n || !ReadU8(bytes, index, &byte)) {
    two[0] = two[1] = '?';
    return;
  }
  if (reversed) {
    two[0] = table[byte & 0xF];
    two[1] = table[byte >> 4];
  } else {
    two[0] = table[byte >> 4];
    two[1] = table[byte & 0xF];
  }
}

// " " and the four digits of the sample at index: byte index + 1 first.
void LineSample(TextBuilder& line, ByteView bytes, uint32_t n, uint32_t index, bool reversed) {
  const char* table = reversed ? kHexBitReversedDigits : kHexUpperDigits;
  char text[5] = {' '};
  SampleByteDigits(text + 1, bytes, n, index + 1, table, reversed);
  SampleByteDigits(text + 3, bytes, n, index, table, reversed);
  TextPut(line, text, 5);
}

void PrintOffset(TextOut& out, uint32_t offset) {
  TextPut(out, "\n  (", 4);
  TextUnsigned(out, offset, 4);
  TextPut(out, ") - ", 4);
}

}  // namespace

void DumpCappedBytes(TextOut& out, ByteView bytes, uint32_t n) {
  uint32_t shown = Min(Min(n, traceSettings.bTraceLength), bytes.size);
  HexRun(out, SubView(bytes, 0, shown), HexCase::kUpper);
  if (shown < n) PrintCont(out);
}

void DumpBChannelData(TextOut& out, ByteView bytes, uint32_t n) {
  if (n == 0) return;
  uint32_t cap = traceSettings.bTraceLength;
  uint32_t present = Min(n, bytes.size);
  uint32_t shown = 0;
  // At most 30 or 20 bytes a line: always well within a capped line, so the
  // runs go straight into the text.
  if (cap <= 30) {
    // On the header's line; the first byte is shown even with a cap of 0.
    shown = Min(Min(n, cap > 0 ? cap : 1), present);
    HexRun(out, SubView(bytes, 0, shown), HexCase::kUpper);
  } else {
    uint32_t groupEnd = 0;
    while (shown < n && shown < cap && shown < present) {
      PrintOffset(out, shown);
      groupEnd = n - groupEnd > 20 ? groupEnd + 20 : n;
      groupEnd = Min(Min(groupEnd, cap), present);
      HexRun(out, SubView(bytes, shown, groupEnd - shown), HexCase::kUpper);
      shown = groupEnd;
    }
  }
  if (shown < n) PrintCont(out);
}

void PrintEyeSamples(TextOut& out, ChannelNumber channel, ByteView bytes, uint32_t n) {
  uint32_t present = Min(n, bytes.size);
  PrintSampleTag(out, channel, " EYE");
  TextLine line;
  uint32_t index = 0;
  while (index < present) {
    TextClear(line);
    for (uint32_t k = 0; k < kEyeSamplesPerPiece && index < present; ++k, index += 2)
      LineSample(line, bytes, n, index, false);
    TextAppend(out, line);
  }
  if (present < n) PrintCont(out);
}

void PrintAudioSamples(TextOut& out, ChannelNumber channel, ByteView bytes, uint32_t n) {
  TextPut(out, "Audio", 5);
  PrintChannel(out, channel);
  TextPut(out, " (", 2);
  TextUnsigned(out, n, 3);
  TextChar(out, ')');
  uint32_t present = Min(n, bytes.size);
  TextLine line;
  uint32_t index = 0, groupEnd = 0;
  while (index < present) {
    PrintOffset(out, index);
    groupEnd = n - groupEnd > 20 ? groupEnd + 20 : n;
    TextClear(line);
    for (; index < groupEnd && index < present; index += 2) LineSample(line, bytes, n, index, true);
    PrintSampleTag(out, channel, " SAMPLE[]");
    TextAppend(out, line);
  }
  if (present < n) PrintCont(out);
}

void PrintSigMessage(TextOut& out, ByteView assembled, bool bytesLost) {
  uint32_t length = assembled.size;
  uint32_t kind = U8Or(assembled, 0) | static_cast<uint32_t>(U8Or(assembled, 1)) << 8;
  const char* header = nullptr;
  if (kind == kSignallingUnknown)
    header = "SIG-x(";
  else if (kind == kSignallingReceived || kind == kSignallingReceivedToo)
    header = "SIG-R(";
  else if (kind == kSignallingSent)
    header = "SIG-X(";
  if (header) {
    TextPuts(out, header);
    if (length >= kAssembledMessageStart) {
      TextUnsigned(out, length - kAssembledMessageStart, 3);
    } else {
      TextPut(out, "-0", 2);
      TextUnsigned(out, kAssembledMessageStart - length);
    }
    TextChar(out, ')');
  } else {
    TextPut(out, "SIG-EVENT ", 10);
    TextHexUpper(out, kind, 4);
  }
  if (length > kAssembledMessageStart)
    HexRun(out, SubView(assembled, kAssembledMessageStart, length - kAssembledMessageStart), HexCase::kUpper);
  if (bytesLost) PrintCont(out);
  if (length > kAssembledMessageStart) TextChar(out, '\n');
  // A message shorter than its header is reported by the decoder itself.
  if (header) DecodeQ931Message(out, assembled);
}
