#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "facility/argument_decoders.h"
#include "facility_test_util.h"

namespace {

std::string HexByte(size_t n) {
  char text[3];
  snprintf(text, sizeof text, "%02x", static_cast<unsigned>(n));
  return text;
}

// What an Invoke (invoke id 1) writes after its operation line.
std::string ArgumentLines(const std::string& profile, const std::string& operation, const std::string& argument) {
  std::vector<uint8_t> body = Octets("020101" + operation + argument);
  std::string text = DecodeContents(profile + "a1" + HexByte(body.size()) + "020101" + operation + argument);
  size_t at = text.find("OP ");
  if (at == std::string::npos) return "no operation line in:" + text;
  size_t next = text.find('\n', at);
  return next == std::string::npos ? "" : text.substr(next);
}

const std::string kAocFinal = "02013d";
const std::string kAocInterim = "02013e";
const std::string kCmnInform = "020155";

TEST(CurrencyAmount, AcceptedShapes) {
  struct {
    const char* operation;
    const char* argument;
    std::string lines;
  } cases[] = {
      {"02013d", "300f 300d a10b 810100 a206 810164 820103",
       Lines({{2, "CurrencyAmount 0x64"}, {2, "Multiplier one"}})},
      {"02013e", "3010 300e a10c 810100 a207 8102012c 820106 0500",
       Lines({{2, "CurrencyAmount 0x12c"}, {2, "Multiplier thousand"}})},
      {"02013d", "3011 300f a10d 810100 a208 810400ffffff 820100",
       Lines({{2, "CurrencyAmount 0xffffff"}, {2, "Multiplier oneThousandth"}})},
      {"02013d", "3002 8000", Lines({{2, "CurrencyAmount 0x0"}, {2, "Multiplier oneThousandth"}})},
      {"02013e", "3003 810101", Lines({{2, "CurrencyAmount 0x0"}, {2, "Multiplier oneThousandth"}})},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ArgumentLines("9f", c.operation, c.argument), c.lines) << c.argument;
  // Under profile 0x91 the local value 61 is the QSIG operation as well.
  EXPECT_EQ(ArgumentLines("91", kAocFinal, "3002 8000"),
            Lines({{2, "CurrencyAmount 0x0"}, {2, "Multiplier oneThousandth"}}));
}

TEST(CurrencyAmount, MismatchesShowNothing) {
  const char* arguments[] = {
      "300f 300d a10b 810100 a206 810164 820107",  // multiplier above 6
      "3012 3010 a10e 810100 a209 810401000000 820103",  // amount 0x1000000
      "300f 300d a10b 810100 a206 810180 820103",  // amount -128
      "3013 3011 a10f 810100 a20a 81050000000001 820103",  // amount of five octets
      "300c 300a a108 810100 a203 810164",  // no multiplier
      "3010 300e a10c 810100 a207 810164 82020003",  // multiplier of two octets
      "300f 300d a10b 820100 a206 810164 820103",  // 82 where 81 belongs
      "300f 300d a20b 810100 a206 810164 820103",  // A2 where A1 belongs
      "3005 3003 a10100",  // A1 without children
      "3003 820100",  // neither 80, 81 nor a SEQUENCE first
      "020105",  // not a SEQUENCE
      "3000",  // no first child
  };
  for (const char* argument : arguments) EXPECT_EQ(ArgumentLines("9f", kAocFinal, argument), "") << argument;
}

TEST(CurrencyAmount, OnlyTheExactQsigCodesSelectIt) {
  // The Alcatel operation 61 shows its argument in the generic form.
  EXPECT_EQ(ArgumentLines("9f", "06062b0c0288523d", "3002 8000"),
            Lines({{1, "30 Sequence(002):"}, {2, "80 Context specific(000):"}}));
}

TEST(CmnArgument, FeatureIdentifier) {
  const std::string generic = Lines({{1, "30 Sequence(004):"}, {2, "82 Context specific(002):"}});
  EXPECT_EQ(ArgumentLines("9f", kCmnInform, "3004 820205e0"),
            generic + DumpLine(3, "05 e0") + DumpLine(2, "07", 0, "featureIdentifier"));
  // A bit string that does not decode: the generic form alone.
  EXPECT_EQ(ArgumentLines("9f", kCmnInform, "3003 820103"),
            Lines({{1, "30 Sequence(003):"}, {2, "82 Context specific(001):"}}) + DumpLine(3, "03"));
  // An empty bit string decodes to no octets: no feature line.
  EXPECT_EQ(ArgumentLines("9f", kCmnInform, "3003 820100"),
            Lines({{1, "30 Sequence(003):"}, {2, "82 Context specific(001):"}}) + DumpLine(3, "00"));
  // The last decodable bit string counts; other children are passed over.
  EXPECT_EQ(ArgumentLines("9f", kCmnInform, "300c 820207ff 0500 8203001234 820108"),
            Lines({{1, "30 Sequence(012):"}, {2, "82 Context specific(002):"}}) + DumpLine(3, "07 ff") +
                Line(2, "05 Null(000):") + Line(2, "82 Context specific(003):") + DumpLine(3, "00 12 34") +
                Line(2, "82 Context specific(001):") + DumpLine(3, "08") +
                DumpLine(2, "2c 48", 0, "featureIdentifier"));
  // Not a SEQUENCE: nothing after the operation line.
  EXPECT_EQ(ArgumentLines("9f", kCmnInform, "020105"), "");
  EXPECT_EQ(ArgumentLines("9f", kCmnInform, "3000"), "");
}

TEST(BitString, ConversionAndLimits) {
  struct {
    const char* element;
    int result;
    std::vector<uint8_t> octets;  // the first count octets
  } cases[] = {
      {"030307ff80", 0, {0x01, 0xFF}},
      {"0303001234", 0, {0x2C, 0x48}},
      {"030205e0", 0, {0x07}},
      {"030100", 0, {}},
      {"030103", 2, {}},
      {"030208ff", 3, {}},
      {"0300", 1, {}},
      {"0309000102030405060708", 0, {0x10, 0xE0, 0x60, 0xA0, 0x20, 0xC0, 0x40, 0x80}},
      {"030a00010203040506070809", 1, {}},  // more than capacity + 1 octets
  };
  static BerElementTable table;
  for (const auto& c : cases) {
    std::vector<uint8_t> v = Octets(c.element);
    ASSERT_EQ(ParseBerElements(MakeByteView(v.data(), static_cast<uint32_t>(v.size())), table, 100, 10), 0);
    uint8_t octets[kFeatureOctets];
    for (uint8_t& o : octets) o = 0xAA;
    uint8_t count = 0xFF;
    int result = DecodeBitString(BerCursor{&table, 0}, octets, kFeatureOctets, &count);
    EXPECT_EQ(result, c.result) << c.element;
    if (result != 0) continue;
    EXPECT_EQ(count, c.octets.size()) << c.element;
    for (uint32_t i = 0; i < kFeatureOctets; ++i)
      EXPECT_EQ(octets[i], i < c.octets.size() ? c.octets[i] : 0) << c.element << " octet " << i;
  }
}

}  // namespace
