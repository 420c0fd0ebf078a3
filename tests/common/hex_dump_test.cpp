#include "common/hex_dump.h"

#include <gtest/gtest.h>

#include <string>

namespace {
TextOut out;  // large: kept out of the stack

std::string Text() { return std::string(out.buffer, out.length); }

const uint8_t kBytes[] = {0x00, 0x0a, 0x41, 0x7f, 0x80, 0xff, 0x30, 0x2f, 0x61, 0x62, 0x63, 0x64,
                          0x65, 0x66, 0x67, 0x68, 0x39, 0x3a};
}  // namespace

// The three forms: upper-case runs of entry bytes, lower-case runs of element
// contents, dump lines with offset, cells and characters (0x30 to 0x7F as
// they are, every other byte '.').
TEST(HexDump, TheThreeForms) {
  ByteView bytes = MakeByteView(kBytes, sizeof kBytes);
  TextClear(out);
  HexRun(out, SubView(bytes, 0, 6), HexCase::kUpper);
  EXPECT_EQ(Text(), " 00 0A 41 7F 80 FF");
  TextClear(out);
  HexRun(out, SubView(bytes, 0, 6), HexCase::kLower);
  EXPECT_EQ(Text(), " 00 0a 41 7f 80 ff");
  TextClear(out);
  HexDumpLines(out, bytes, "\n  ");
  EXPECT_EQ(Text(),
            "\n  [0000] 00 0a 41 7f 80 ff 30 2f 61 62 63 64 65 66 67 68 ..A\x7f..0.abcdefgh"
            "\n  [0010] 39 3a                                           9:");
  TextClear(out);
  HexDumpLines(out, SubView(bytes, 0, 0), "x");
  EXPECT_EQ(Text(), "");

  char digits[kHexDigitsMax];
  EXPECT_EQ(std::string(digits, FormatHex(digits, 0xBEEF, 2, HexCase::kLower)), "beef");
  EXPECT_EQ(std::string(digits, FormatHex(digits, 0x5, 4, HexCase::kUpper)), "0005");
  EXPECT_EQ(std::string(digits, FormatHex(digits, 0x5, 12, HexCase::kUpper)), "00000005");
}
