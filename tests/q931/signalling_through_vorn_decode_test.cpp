// Signalling messages end to end: SIG entries and call-failed events written
// into a capture file and decoded by the real vorn-decode.
#include <gtest/gtest.h>

#include "support/decode_test_support.h"
#include "q931_test_support.h"

using namespace decodetest;

namespace {

// A complete signalling message in one part (record type 21, kind 1): the
// assembled record is the SIG kind, an ignored word and the message.
Bytes SigEntry(uint16_t sigKind, const Bytes& message) {
  Bytes assembled = U16(sigKind) + U16(0) + message;
  return Entry(kRecordSignallingPart, 0, U16(1) + U16(static_cast<uint32_t>(assembled.size())) + assembled);
}

// The SIG-R line vorn prints for a message: the header with the message
// length and its bytes, then the decoded message.
std::string SigLine(const Bytes& message, const std::string& decoded) {
  char count[8];
  snprintf(count, sizeof count, "%03u", static_cast<unsigned>(message.size()));
  return Line("SIG-R(" + std::string(count) + ")" + HexText(message) + "\n" + q931test::Expand(decoded));
}

struct SigCase {
  const char* what;
  const char* message;
  const char* decoded;  // the decoder's text after its 21 blanks, '|' for element lines
};

const SigCase kSigCases[] = {
    {"one-octet reference", "08 01 81 05 a1", "Q.931  CR81 SETUP|Sending complete"},
    {"two-octet reference", "08 02 80 01 0f", "Q.931  CR8001 CONN_ACK"},
    {"no reference", "08 00 4d", "Q.931  CR0000 REL"},
    {"three-octet reference", "08 03 81 02 03 45", "Q.931  CR8000 DISC"},
    {"unknown discriminator", "05 01 01 45", "PD(05CR01)  DISC"},
    {"unknown message type", "08 01 01 99", "Q.931  CR01 MT99"},
    {"shifts and the 0xF1 mask", "08 01 81 05 9e a1 a1 b1 b2 95 1a 01 00 1a 00",
     "Q.931  CR81 SETUP|SHIFT 06|6/a1 |Sending complete|0/b1 |Congestion level|SHIFT LOCK 05|Advice of Charge 00"
     "|Advice of Charge"},
    {"numbers and subaddresses", "08 01 0c 05 6c 04 01 80 32 39 6d 03 80 50 30 70 03 81 30 33 71 01 a0 0c 01 a1",
     "Q.931  CR0c SETUP|Calling Party Number 01 80 '29'|Calling Party Subaddress 80 'P0'"
     "|Called Party Number 81 '03'|Called Party Subaddress a0 ''|Connected Address a1 ''"},
    {"keypad, codeset-6 date and hex elements", "08 01 81 7b 2c 02 2a 31 04 02 88 90 96 03 02 31 32",
     "Q.931  CR81 INFO|Key  '*1'|Bearer Capability 88 90|SHIFT LOCK 06|Date '12'"},
    {"Q.931 causes", "08 01 81 45 08 02 80 90 08 03 00 80 91 08 02 80 84",
     "Q.931  CR81 DISC|Cause 80 90 'Normal call clearing'|Cause 00 80 91 'User busy'|Cause 80 84 '4'"},
    {"1TR6 causes", "41 01 81 45 08 01 bb 08 00 08 01 02",
     "1TR6   CR81 DISC|Cause bb 'User busy'|Cause '0'|Cause 02 '2'"},
    {"element length error", "08 01 81 05 18 01 83 70 05 81 31", "Q.931  CR81 SETUP|Channel Id 83|Called Party NumberIE length error"},
    {"facility", "08 02 00 01 62 1c 09 91 a3 06 02 01 52 02 01 0e",
     "Q.931  CR0001 FACILITY|Facility 91 a3 06 02 01 52 02 01 0e"},
};

}  // namespace

TEST(Q931VornDecode, SigEntries) {
  std::vector<Bytes> entries;
  for (const SigCase& c : kSigCases) entries.push_back(SigEntry(kSignallingReceived, Hex(c.message)));
  std::vector<std::string> records = SplitRecords(DecodeText(entries));
  ASSERT_EQ(records.size(), std::size(kSigCases));
  for (size_t i = 0; i < records.size(); ++i)
    EXPECT_EQ(records[i], SigLine(Hex(kSigCases[i].message), kSigCases[i].decoded)) << kSigCases[i].what;
}

// A message in two parts is decoded once, over the bytes of both.
TEST(Q931VornDecode, MessageInTwoParts) {
  Bytes first = U16(32) + U16(0) + Hex("08 01 81 05 70 04");
  Bytes second = Hex("81 31 32 33");
  std::string text =
      DecodeText({Entry(kRecordSignallingPart, 0, U16(0) + U16(static_cast<uint32_t>(first.size())) + first),
                  Entry(kRecordSignallingPart, 1, U16(1) + U16(static_cast<uint32_t>(second.size())) + second)});
  EXPECT_EQ(text, Line("MORE") + Line("SIG-X(010) 08 01 81 05 70 04 81 31 32 33\n" +
                                      q931test::Expand("Q.931  CR81 SETUP|Called Party Number 81 '123'")));
}

TEST(Q931VornDecode, CallFailedEvent) {
  Bytes assembled = U16(0) + U16(0) + Hex("08 01 81 45 08 02 80 90");
  Bytes entry = Entry(kRecordEventPart, 0, U16(0x0A01) + U16(static_cast<uint32_t>(assembled.size())) + assembled);
  EXPECT_EQ(DecodeText({entry}), Line("EVENT: Call failed in State 'Active'\n" +
                                      q931test::Expand("Q.931  CR81 DISC|Cause 80 90 'Normal call clearing'")));
}

// A message without room for its header: the SIG line shows what there is
// and the decoder says that the header is cut.
TEST(Q931VornDecode, MessageShorterThanItsHeader) {
  std::string text = DecodeText({SigEntry(kSignallingUnknown, Hex("")), SigEntry(kSignallingReceived, Hex("08 01"))});
  EXPECT_EQ(text, Line("SIG-x(000)" + q931test::Expand("Header length error")) +
                      Line("SIG-R(002) 08 01\n" + q931test::Expand("Header length error")));
}

// With -q the facility decoder's lines follow the element's line; without it
// the element's octets stand alone.
TEST(Q931VornDecode, FacilityDecodingSwitch) {
  const SigCase& facility = kSigCases[std::size(kSigCases) - 1];
  Bytes entry = SigEntry(kSignallingReceived, Hex(facility.message));
  std::string plain = SigLine(Hex(facility.message), facility.decoded);
  EXPECT_EQ(DecodeText({entry}), plain);
  std::string decoded = DecodeText({entry}, {"-q"});
  ASSERT_GT(decoded.size(), plain.size());
  EXPECT_EQ(decoded.substr(0, plain.size() - 1), plain.substr(0, plain.size() - 1));
  EXPECT_EQ(decoded.substr(plain.size() - 1, 30), "\n" + std::string(29, ' '));
}
