// Facility elements end to end: FACILITY messages in SIG entries of a
// capture file, decoded by the real vorn-decode with and without -q.
#include <gtest/gtest.h>

#include "support/decode_test_support.h"

using namespace decodetest;

namespace {

// A received signalling message in one part (record type 21, kind 1).
Bytes SigEntry(const Bytes& message) {
  Bytes assembled = U16(16) + U16(0) + message;
  return Entry(kRecordSignallingPart, 0, U16(1) + U16(static_cast<uint32_t>(assembled.size())) + assembled);
}

// The SIG line of a FACILITY message with call reference 0001: the header,
// the element lines ('|' starts one) and the facility lines ('/' starts one,
// followed by the number of extra blanks as one digit).
std::string SigLine(const Bytes& message, const std::string& elements) {
  char count[8];
  snprintf(count, sizeof count, "%03u", static_cast<unsigned>(message.size()));
  std::string text = std::string(21, ' ') + "Q.931  CR0001 FACILITY";
  for (size_t i = 0; i < elements.size(); ++i) {
    char c = elements[i];
    if (c == '|') {
      text += "\n" + std::string(28, ' ');
    } else if (c == '/' && i + 1 < elements.size()) {
      text += "\n" + std::string(29 + (elements[++i] - '0'), ' ');
    } else {
      text += c;
    }
  }
  return Line("SIG-R(" + std::string(count) + ")" + HexText(message) + "\n" + text);
}

struct Case {
  const char* what;
  const char* message;
  const char* plain;    // without -q
  const char* decoded;  // with -q
};

const Case kCases[] = {
    {"return error", "08 02 00 01 62 1c 09 91 a3 06 02 01 52 02 01 0e", "|Facility 91 a3 06 02 01 52 02 01 0e",
     "|Facility 91 a3 06 02 01 52 02 01 0e/091 Protocol Profile /0A3 ReturnError APDU(006):/1InvokeID 0x52"
     "/102 Integer(001):/2[0000] 0e                                              ."},
    {"QSIG advice of charge with its amount",
     "08 02 00 01 62 1c 18 9f a1 15 02 01 07 02 01 3d 30 0d 30 0b a1 09 81 01 00 a2 04 81 02 01 2c",
     "|Facility 9f a1 15 02 01 07 02 01 3d 30 0d 30 0b a1 09 81 01 00 a2 04 81 02 01 2c",
     "|Facility 9f a1 15 02 01 07 02 01 3d 30 0d 30 0b a1 09 81 01 00 a2 04 81 02 01 2c/09f Protocol Profile "
     "/0A1 Invoke(021):/1InvokeID 0x7/1Protocol Type ISO QSIG/1OP QSIGaocFinal (61)"},
    {"two facility elements, the second with a syntax error",
     "08 02 00 01 62 1c 05 91 a4 02 05 00 1c 05 9f 8b 01 01 81",
     "|Facility 91 a4 02 05 00|Facility 9f 8b 01 01 81",
     "|Facility 91 a4 02 05 00/091 Protocol Profile /0A4 Reject APDU(002):/1InvokeID 0x0"
     "|Facility 9f 8b 01 01 81/0!!!!!Syntaxerror detected!!!!!/09f Protocol Profile "
     "/08B Interpretation(001):/101 clearCallIfAnyInvokePduNotRecognised"},
    {"unknown profile", "08 02 00 01 62 1c 07 11 be a2 03 02 01 01", "|Facility 11 be a2 03 02 01 01",
     "|Facility 11 be a2 03 02 01 01/0Unknown Protocol Profile 11"},
    {"empty facility element", "08 02 00 01 62 1c 00 1c 01 91", "|Facility|Facility 91",
     "|Facility|Facility 91/091 Protocol Profile "},
    {"facility element cut by the message end", "08 02 00 01 62 1c 09 91 a3 06 02 01",
     "|FacilityIE length error", "|FacilityIE length error"},
};

TEST(FacilityVornDecode, FacilityElementsWithAndWithoutDecoding) {
  std::vector<Bytes> entries;
  for (const Case& c : kCases) entries.push_back(SigEntry(Hex(c.message)));
  std::vector<std::string> plain = SplitRecords(DecodeText(entries));
  std::vector<std::string> decoded = SplitRecords(DecodeText(entries, {"-q"}));
  ASSERT_EQ(plain.size(), std::size(kCases));
  ASSERT_EQ(decoded.size(), std::size(kCases));
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    EXPECT_EQ(plain[i], SigLine(Hex(c.message), c.plain)) << c.what;
    EXPECT_EQ(decoded[i], SigLine(Hex(c.message), c.decoded)) << c.what;
  }
}

}  // namespace
