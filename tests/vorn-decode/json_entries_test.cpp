// vorn-decode --json: one object a line per entry, with the entry's text
// escaped and the fields of a signalling message under Wireshark's names.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/decode_test_support.h"

using namespace decodetest;

namespace {

// Wraps a Q.931 message as one complete signalling entry: a kind word, a zero word and the
// message, behind the part kind 1 and the byte count. That count includes the two words, while the
// printed line counts the message alone, so 13 message bytes give a count of 17 here and
// "SIG-X(013)" in the output.
Bytes SigEntry(const Bytes& message) {
  Bytes assembled = U16(kSignallingSent) + U16(0) + message;
  return Entry(kRecordSignallingPart, 0, U16(1) + U16(static_cast<uint32_t>(assembled.size())) + assembled, 61000);
}

}  // namespace

TEST(JsonEntries, OneObjectPerEntry) {
  std::string text = DecodeText({SigEntry(Hex("08 01 81 45 08 02 80 91 6c 03 21 a3 35")),
                                 Entry(kRecordText, 0, std::string("say \"hi\"\\\t\xe9\x01") + '\0'),
                                 Entry(kRecordBChannelReceived, 0xFE, U16(1) + Hex("55"))},
                                {"--json"});
  // The fields follow from the message bytes: 81 is the call reference flag plus reference 01, and
  // cause byte 91 without its top bit is 17, class 1. In the calling number, 21 splits into type 2
  // and plan 1, a3 into presentation 1 and screening 3.
  std::string sig =
      "{\"vorn.controller\":\"1\",\"frame.time\":\"1970-01-01T00:00:00.000000000Z\",\"frame.number\":\"1\",\"vorn.timestamp\":\"61000\","
      "\"vorn.time\":\"0:0061:000\",\"vorn.record_type\":\"21\",\"vorn.record_name\":\"SIG\",\"vorn.qualifier\":"
      "\"0x00\",\"vorn.qualifier_meaning\":\"part\",\"vorn.line\":\"[Ctrl 1] 0:0061:000 - SIG-X(013) 08 01 81 45 08 "
      "02 80 91 6C 03 21 A3 35\\n                     Q.931  CR81 DISC\\n                            Cause 80 91 "
      "'User busy'\\n                            Calling Party Number 21 a3 '5'\",\"q931.disc\":\"0x08\","
      "\"q931.call_ref_len\":\"1\",\"q931.call_ref_flag\":true,\"q931.call_ref\":\"01\",\"q931.message_type\":"
      "\"0x45\",\"q931.coding_standard\":\"0x00\",\"q931.cause_location\":\"0\",\"vorn.cause_class\":\"1\","
      "\"q931.cause_value\":\"17\",\"q931.number_type\":\"0x02\",\"q931.numbering_plan\":\"0x01\","
      "\"q931.presentation_ind\":\"0x01\",\"q931.screening_ind\":\"0x03\",\"q931.calling_party_number.digits\":"
      "\"5\"}\n";
  std::string textEntry =
      "{\"vorn.controller\":\"1\",\"frame.time\":\"1970-01-01T00:00:00.000000000Z\",\"frame.number\":\"2\",\"vorn.timestamp\":\"0\","
      "\"vorn.time\":\"0:0000:000\",\"vorn.record_type\":\"24\",\"vorn.record_name\":\"TEXT\",\"vorn.qualifier\":"
      "\"0x00\",\"vorn.line\":\"[Ctrl 1] 0:0000:000 - say \\\"hi\\\"\\\\\\t\xc3\xa9\\u0001\"}\n";
  std::string data =
      "{\"vorn.controller\":\"1\",\"frame.time\":\"1970-01-01T00:00:00.000000000Z\",\"frame.number\":\"3\",\"vorn.timestamp\":\"0\","
      "\"vorn.time\":\"0:0000:000\",\"vorn.record_type\":\"2\",\"vorn.record_name\":\"B-R\",\"vorn.qualifier\":"
      "\"0xfe\",\"vorn.qualifier_meaning\":\"channel B-1\",\"vorn.line\":\"[Ctrl 1] 0:0000:000 - B-1-R(001) 55\"}\n";
  // Comparing the whole output also pins the field order, the entry order and the newline after
  // each object.
  EXPECT_EQ(text, sig + textEntry + data);
}

// A field given several times becomes an array, as tshark -T ek writes it.
TEST(JsonEntries, RepeatedFieldsAsArrays) {
  std::string text = DecodeText({SigEntry(Hex("08 01 81 45 08 02 80 90 08 02 82 91"))}, {"--json"});
  // Equal values are kept, so both classes stay in step with the causes 16 and 17. The closing
  // brace pins the cause value as the last field.
  EXPECT_NE(text.find("\"q931.cause_location\":[\"0\",\"2\"],\"vorn.cause_class\":[\"1\",\"1\"],"
                      "\"q931.cause_value\":[\"16\",\"17\"]}"),
            std::string::npos)
      << text;
}

// An entry's JSON holds 256 fields: the message header's five and 251
// displays fit, one display more is left out and marked.
TEST(JsonEntries, FieldsOnBothSidesOfTheirLimit) {
  // 5 + 251 makes 256, which just fits; 252 displays make 257.
  for (int displays : {251, 252}) {
    SCOPED_TRACE(std::to_string(displays) + " displays");
    Bytes message = Hex("08 01 81 05");
    // Each display is one letter, so no value can hold the comma or bracket that the search below
    // relies on.
    for (int i = 0; i < displays; ++i) message += Hex("28 01") + U8('A' + i % 26);
    std::string text = DecodeText({SigEntry(message)}, {"--json"});
    size_t at = text.find("\"q931.display_information\":[");
    ASSERT_NE(at, std::string::npos) << text.substr(0, 400);
    std::string list = text.substr(at, text.find(']', at) - at);
    // Both runs must list 251 values, as the extra display is dropped without losing earlier ones.
    EXPECT_EQ(std::count(list.begin(), list.end(), ','), 250) << list;  // 251 values
    EXPECT_EQ(text.find("\"vorn.fields_dropped\":true") != std::string::npos, displays > 251);
  }
}
