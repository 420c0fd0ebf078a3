// A run of trace entries through the line prefix and the record dispatcher,
// with the decoder state (signalling assembly, register dump) carried from
// one entry to the next as on a live trace.
//
// Input: one settings byte (bit 0: decode Facility elements, bit 1: the
// short controller tag, bits 2-3: B-channel trace length 30, 2048, 0 or 31),
// then entries, each as a 16-bit little-endian length and that many bytes
// (the last one takes what is left). The state is reset at the start of
// every input so that a finding replays from its input alone.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/text_out.h"
#include "common/trace_settings.h"
#include "decode/trace_entry.h"
#include "fuzz_pieces.h"

namespace {

const uint16_t kTraceLengths[4] = {30, 2048, 0, 31};

void DecodeOne(TextOut& out, const uint8_t* data, size_t n, uint32_t controller) {
  // A copy of exactly the entry's size, so that a read past it is caught.
  std::unique_ptr<uint8_t[]> copy(new uint8_t[n ? n : 1]);
  if (n) memcpy(copy.get(), data, n);
  TextClear(out);
  PrintTraceEntryAs(out, controller, MakeByteView(copy.get(), static_cast<uint32_t>(n)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static TextOut out;
  out.file = nullptr;
  uint8_t settings = data[0];
  traceSettings.facilityTrace = (settings & 1) != 0;
  controlStream = (settings & 2) ? stderr : stdout;
  traceSettings.bTraceLength = kTraceLengths[(settings >> 2) & 3];
  // Bits 4-5: no field decode, -V's field lines, or --json's field collection.
  static constexpr FieldMode kFieldModes[] = {kFieldsOff, kFieldsLines, kFieldsJson, kFieldsOff};
  traceSettings.fieldDecode = kFieldModes[(settings >> 4) & 3];
  ClearJsonFields(entryFields);
  ResetDecoderState();

  ByteReader input{MakeByteView(data, static_cast<uint32_t>(size)), 1};
  uint32_t controller = 1;
  while (!ReaderAtEnd(input)) {
    ByteView piece = NextPiece(input);
    DecodeOne(out, piece.data, piece.size, controller++ % 80);
  }
  return 0;
}
