// -V and --json carry the same fields: every information element of the
// table (in its codeset) with contents of several shapes, Facility
// components, CAPI records, D-channel frames of every kind with their
// messages. For each entry the field lines of -V and the fields of --json
// are as many (each field printer writes one of either), and every JSON key
// is a name the display filter knows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/field_out.h"
#include "common/trace_settings.h"
#include "support/decode_test_support.h"
#include "decode/field_catalogue.h"
#include "decode/trace_entry.h"
#include "q931/element_table.h"
#include "q931/q931_codes.h"

using namespace decodetest;

namespace {

Bytes SigEntry(const Bytes& message) {
  Bytes assembled = U16(kSignallingReceived) + U16(0) + message;
  return Entry(kRecordSignallingPart, 0, U16(1) + U16(static_cast<uint32_t>(assembled.size())) + assembled);
}

Bytes FrameEntry(bool sent, const Bytes& frame) {
  return Entry(sent ? kRecordDChannelSent : kRecordDChannelReceived, 0, U16(static_cast<uint32_t>(frame.size())) + frame);
}

Bytes CapiEntry(uint8_t command, uint8_t sub, const Bytes& parameters) {
  uint32_t lc = 12 + static_cast<uint32_t>(parameters.size());
  return Entry(kRecordCapi20Get, 0, U16(lc) + U16(1) + U8(command) + U8(sub) + U16(5) + U32(0x0101) + parameters);
}

// Contents tried for every element: none, one octet each way, the common
// layouts of the Q.931 elements, text, octets outside IA5, a long run.
const char* const kContents[] = {
    "",          "80",         "00",           "8090a3",         "8890210858bbc2", "889028487e2bc1", "a98385",
    "e9818385",  "82e07018",   "82b981",       "80e6333031",     "0180313233",     "21a3353537",     "a0503132",
    "1a0c160a08", "436166e9",  "91a10802016f0201210500", "91a21102016a300c02011e300730050a01048500",
    "91a30602015202010e", "91a40602010a810104", "ffffffffffffffff", "0102030405060708090a0b0c0d0e0f10",
};

struct Counts {
  uint64_t lines;
  uint32_t fields;
  bool dropped;
  std::vector<std::string> unknownKeys;
};

Counts Decode(const Bytes& entry, FieldMode mode) {
  static TextOut text;
  TextClear(text);
  ResetDecoderState();
  ClearJsonFields(entryFields);
  traceSettings.fieldDecode = mode;
  traceSettings.facilityTrace = true;
  uint64_t before = fieldLinesWritten;
  PrintTraceEntryAs(text, 1, MakeByteView(reinterpret_cast<const uint8_t*>(entry.data()),
                                          static_cast<uint32_t>(entry.size())));
  Counts c{fieldLinesWritten - before, entryFields.count, entryFields.dropped, {}};
  for (uint32_t i = 0; i < entryFields.count; ++i) {
    bool protocol;
    if (!FieldNameKnown(entryFields.field[i].key, &protocol) || protocol)
      c.unknownKeys.push_back(entryFields.field[i].key);
  }
  traceSettings.fieldDecode = kFieldsOff;
  return c;
}

uint64_t fieldsCompared = 0;

void ExpectOneFieldSet(const Bytes& entry, const std::string& what) {
  Counts lines = Decode(entry, kFieldsLines);
  fieldsCompared += lines.lines;
  Counts json = Decode(entry, kFieldsJson);
  ASSERT_FALSE(json.dropped) << what;
  EXPECT_EQ(lines.lines, json.fields) << what;
  EXPECT_TRUE(json.unknownKeys.empty()) << what << ": " << (json.unknownKeys.empty() ? "" : json.unknownKeys[0]);
}

}  // namespace

TEST(FieldSet, EveryElementGivesTheSameFieldsToDashVAndJson) {
  uint32_t elements = 0;
  for (uint32_t codeset = 0; codeset < 8; ++codeset) {
    for (uint32_t identifier = 0; identifier < 256; ++identifier) {
      if (!FindElementFields(ElementKey(codeset, identifier))) continue;
      ++elements;
      Bytes shift = codeset ? U8(0x90 | codeset) : Bytes();
      for (uint8_t discriminator : {0x08, 0x41}) {
        Bytes header = U8(discriminator) + U8(1) + U8(0x81) + U8(0x05) + shift;
        std::string what = "element " + std::to_string(codeset) + "/" + std::to_string(identifier);
        if (identifier & 0x80) {
          ExpectOneFieldSet(SigEntry(header + U8(identifier)), what);
          continue;
        }
        for (const char* contents : kContents) {
          Bytes c = Hex(contents);
          ExpectOneFieldSet(SigEntry(header + U8(identifier) + U8(static_cast<uint32_t>(c.size())) + c),
                            what + " " + contents);
        }
      }
    }
  }
  EXPECT_GT(elements, 30u);
  EXPECT_GT(fieldsCompared, 8000u);  // the header fields of every message and what each element gives
}

TEST(FieldSet, FramesCapiRecordsAndHeadersGiveTheSameFields) {
  const Bytes setup = Hex("08 01 01 05 a1 04 03 80 90 a3 18 01 89 95 1a 01 01 28 02 41 e9");
  std::vector<std::pair<std::string, Bytes>> entries = {
      {"I frame with a SETUP", FrameEntry(true, Hex("00 01 00 00") + setup)},
      {"UI frame", FrameEntry(false, Hex("02 ff 03") + setup)},
      {"RR", FrameEntry(true, Hex("00 01 01 03"))},
      {"SABME", FrameEntry(true, Hex("00 01 7f"))},
      {"FRMR", FrameEntry(false, Hex("02 01 87 01 02 03"))},
      {"cut frame", FrameEntry(false, Hex("00"))},
      {"CONNECT_IND", CapiEntry(0x02, 0x82, Hex("11 00 03 81 32 31 04 21 83 35 35 00 00 00 00 02 91 84 00 00"))},
      {"INFO_IND charge", CapiEntry(0x08, 0x82, Hex("00 40 04 0c 00 00 00"))},
      {"INFO_IND element", CapiEntry(0x08, 0x82, Hex("70 00 04 81 31 32 33"))},
      {"DISCONNECT_IND", CapiEntry(0x04, 0x82, Hex("91 34"))},
      {"cut CAPI", CapiEntry(0x86, 0x82, Hex("34 12 00 00 05"))},
  };
  for (const auto& [what, entry] : entries) ExpectOneFieldSet(entry, what);
}
