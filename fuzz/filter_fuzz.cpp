// Arbitrary text as a display filter (vorn-decode -Y): compiled, and when it
// compiles, run over the fields of a message with repeated, text, byte and
// signed fields.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/field_out.h"
#include "common/text_out.h"
#include "common/trace_settings.h"
#include "decode/field_catalogue.h"
#include "filter/filter_compile.h"
#include "filter/filter_eval.h"
#include "q931/q931_decoder.h"

namespace {

// A DISCONNECT with two causes, a display with an octet outside IA5, a
// called number and a facility with a negative invoke identifier.
const uint8_t kMessage[] = {0x10, 0x00, 0x00, 0x00,  // an assembled message received
                            0x08, 0x01, 0x81, 0x45, 0x08, 0x02, 0x80, 0x91, 0x08, 0x02, 0x82, 0x90, 0x28, 0x03,
                            0x41, 0xE9, 0x5C, 0x70, 0x03, 0x80, 0x31, 0x32, 0x1C, 0x08, 0x91, 0xA1, 0x05, 0x02,
                            0x01, 0xBC, 0x02, 0x01, 0x21};

JsonFields& Fields() {
  static bool done = false;
  if (!done) {
    static TextOut out;
    out.file = nullptr;
    traceSettings.fieldDecode = kFieldsJson;
    ClearJsonFields(entryFields);
    DecodeQ931Message(out, MakeByteView(kMessage, sizeof kMessage));
    done = true;
  }
  return entryFields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FilterProgram program;
  FilterFault fault;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (FilterCompile(text, FieldNameKnown, &program, &fault)) return 0;
  const JsonFields* sources[] = {&Fields(), &Fields()};
  FilterMatches(program, sources, 1 + (size & 1));
  return 0;
}
