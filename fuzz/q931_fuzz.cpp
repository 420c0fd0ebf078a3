// Arbitrary bytes as an assembled signalling record. The first byte chooses
// whether Facility elements are decoded (-q) or shown as bytes (bit 0) and
// the field decode (bits 1-2: none, -V's lines, --json's collection, both); the
// rest is the record: kind word, ignored word, then the message.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "common/text_out.h"
#include "common/trace_settings.h"
#include "q931/q931_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static TextOut out;
  out.file = nullptr;
  TextClear(out);
  traceSettings.facilityTrace = (data[0] & 1) != 0;
  static constexpr FieldMode kFieldModes[] = {kFieldsOff, kFieldsLines, kFieldsJson, kFieldsBoth};
  traceSettings.fieldDecode = kFieldModes[(data[0] >> 1) & 3];
  ClearJsonFields(entryFields);
  size_t n = size - 1;
  std::unique_ptr<uint8_t[]> copy(new uint8_t[n ? n : 1]);
  if (n) memcpy(copy.get(), data + 1, n);
  DecodeQ931Message(out, MakeByteView(copy.get(), static_cast<uint32_t>(n)));
  return 0;
}
