/*
 * Compares the printer's indentation, hex dumps and generic element lines with exact expected
 * text. The dump test calls DumpOctets directly, while the element tests send a hex string through
 * DecodeContents, so parsing and printing are covered together. Line and DumpLine build the
 * expected text from a depth, each level standing one blank further right than its parent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "facility/facility_text.h"
#include "facility_test_util.h"

namespace {

const std::string kProfile = Line(0, "91 Protocol Profile ");

TEST(FacilityIndent, NewlineAnd29BlanksPlusDepth) {
  EXPECT_EQ(FacilityIndent(0), "\n" + std::string(29, ' '));
  EXPECT_EQ(FacilityIndent(3), "\n" + std::string(32, ' '));
}

TEST(DumpOctets, SixteenCellsPerLineAndCharacters) {
  std::vector<uint8_t> v = Octets("41 2e 80 30 7f 20 00 01 02 03 04 05 06 07 08 09 5a");
  TextOut& out = TestOut();
  DumpOctets(out, MakeByteView(v.data(), 17), nullptr, FacilityIndent(1));
  const std::string indent = "\n" + std::string(30, ' ');
  // Octets 30 to 7f stand for themselves in the character column and the others become a dot, so
  // 20 shows as a dot. The 17th octet opens a second line at offset 0010, where 45 blanks fill the
  // 15 empty cells of three characters each.
  EXPECT_EQ(TextOf(out), indent + "[0000] 41 2e 80 30 7f 20 00 01 02 03 04 05 06 07 08 09 A..0\x7f..........." +
                             indent + "[0010] 5a" + std::string(45, ' ') + " Z");

  // TestOut returns the same static object with its length set back to zero, so the first dump
  // must be compared before this call.
  TextOut& again = TestOut();
  DumpOctets(again, MakeByteView(v.data(), 1), "featureIdentifier", FacilityIndent(0));
  EXPECT_EQ(TextOf(again), Line(0, "featureIdentifier[0000] 41" + std::string(45, ' ') + " A"));

  TextOut& none = TestOut();
  DumpOctets(none, MakeByteView(v.data(), 0), nullptr, FacilityIndent(0));
  EXPECT_EQ(TextOf(none), "");
}

// Components that nobody decodes show in the generic form.
TEST(ElementPrinter, GenericForms) {
  // In 00 00 82 ff the last arc never ends: the arc line leaves it out, but the dump still shows
  // all four octets.
  struct {
    const char* contents;
    std::string text;
  } cases[] = {
      {"91 8c02412e", Line(0, "8c Context specific(002):") + DumpLine(1, "41 2e")},
      {"91 4101ff", Line(0, "41 Application(001):") + DumpLine(1, "ff")},
      {"91 c100", Line(0, "c1 Private(000):")},
      {"91 1f0100", Line(0, "1f Universal(001):") + DumpLine(1, "00")},
      {"91 3f00", Line(0, "3f Universal(000):")},
      {"91 3006 020105 0c0141",
       Line(0, "30 Sequence(006):") + Line(1, "02 Integer(001):") + DumpLine(2, "05") +
           Line(1, "0c reserved(001):") + DumpLine(2, "41")},
      {"91 3101ff", Line(0, "31 Set(001):") + DumpLine(1, "ff")},  // constructed, one octet: not entered
      {"91 1e00 1600", Line(0, "1e reserved(000):") + Line(0, "16 CharStringIA5(000):")},
      {"91 06032b0c09", Line(0, "06 ObjectIdentifier(003):") + Line(1, "(1)(3)(12)(9)") + DumpLine(1, "2b 0c 09")},
      {"91 0604000082ff", Line(0, "06 ObjectIdentifier(004):") + Line(1, "(0)(0)(0)") + DumpLine(1, "00 00 82 ff")},
      {"91 0600", Line(0, "06 ObjectIdentifier(000):")},
      {"91 ac05020101", Line(0, "ac Context specific(005):") + Line(1, "02 Integer(001):") + DumpLine(2, "01")},
      {"91 a180 0500 0000", Line(0, "A1 Invoke(002):") + Line(1, "no InvokeID") + Line(0, "Parse Error2 ffffffff") +
                                DumpLine(0, "a1 80 05 00")},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeContents(c.contents), kProfile + c.text) << c.contents;
}

TEST(ElementPrinter, DepthLimitShowsTheDeepestKeptElementAsHex) {
  std::string hex = "91";
  for (int i = 0; i < 12; ++i) {
    char part[8];
    snprintf(part, sizeof part, "b0%02x", 2 * (12 - i));
    hex += part;
  }
  hex += "0500";
  std::string expected = kProfile;
  for (int depth = 0; depth <= 10; ++depth) {
    char line[32];
    snprintf(line, sizeof line, "b0 Context specific(%03d):", 2 * (12 - depth));
    expected += Line(depth, line);
  }
  // The element at depth 10 is the last one kept. Its length is 2 * (12 - 10) = 4, and those four
  // octets are dumped one level deeper instead of being entered.
  expected += DumpLine(11, "b0 02 05 00");
  EXPECT_EQ(DecodeContents(hex), expected);
}

}  // namespace
