// The digit tables of the text builder and the hex module, every value class
// reached: each decimal digit pair and each length of a decimal number, each
// hex digit in each place, each byte as a pair and in a dump line's
// characters; and the dump prefix and the capped line at their lengths and
// one past.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/hex_dump.h"
#include "common/text_out.h"

namespace {

TextOut out;  // large: kept out of the stack

std::string Take() {
  std::string text(out.buffer, out.length);
  TextClear(out);
  return text;
}

std::string Printf(const char* format, uint32_t value, int width) {
  char text[32];
  std::snprintf(text, sizeof text, format, width, value);
  return text;
}

}  // namespace

TEST(Digits, DecimalEveryPairEveryLengthAndEveryWidth) {
  out.file = nullptr;
  TextClear(out);
  // Every value below 100000: each digit pair in each place.
  for (uint32_t v = 0; v < 100000; ++v) {
    TextUnsigned(out, v);
    ASSERT_EQ(Take(), std::to_string(v)) << v;
  }
  // Each length, at its ends.
  for (uint64_t power = 10; power <= 1000000000ull; power *= 10)
    for (uint64_t v : {power - 1, power, power + 1, power * 5 + 7}) {
      TextUnsigned(out, static_cast<uint32_t>(v));
      EXPECT_EQ(Take(), std::to_string(static_cast<uint32_t>(v))) << v;
    }
  TextUnsigned(out, 4294967295u);
  EXPECT_EQ(Take(), "4294967295");
  // Widths from none to beyond the longest number.
  for (uint32_t width = 0; width <= 12; ++width)
    for (uint32_t v : {0u, 7u, 12345u, 4294967295u}) {
      TextUnsigned(out, v, width);
      EXPECT_EQ(Take(), Printf("%0*u", v, static_cast<int>(width < 10 ? width : 10))) << v << " " << width;
    }
}

TEST(Digits, HexEveryDigitInEveryPlace) {
  out.file = nullptr;
  TextClear(out);
  for (uint32_t place = 0; place < 8; ++place)
    for (uint32_t digit = 0; digit < 16; ++digit) {
      uint32_t v = digit << (4 * place);
      for (uint32_t width : {1u, 2u, 8u}) {
        TextHexUpper(out, v, width);
        EXPECT_EQ(Take(), Printf("%0*X", v, static_cast<int>(width))) << v;
        TextHexLower(out, v, width);
        EXPECT_EQ(Take(), Printf("%0*x", v, static_cast<int>(width))) << v;
      }
    }
  // Beyond eight digits the width adds nothing: a word has no more.
  TextHexUpper(out, 0xAB, 12);
  EXPECT_EQ(Take(), "000000AB");
}

TEST(Digits, EveryByteAsAPairAndInADumpLine) {
  out.file = nullptr;
  TextClear(out);
  uint8_t all[256];
  for (uint32_t b = 0; b < 256; ++b) all[b] = static_cast<uint8_t>(b);
  std::string upper, lower;
  for (uint32_t b = 0; b < 256; ++b) {
    char two[2];
    HexPair(two, static_cast<uint8_t>(b), HexCase::kLower);
    EXPECT_EQ(std::string(two, 2), Printf("%0*x", b, 2)) << b;
    upper += Printf(" %0*X", b, 2);
    lower += Printf(" %0*x", b, 2);
  }
  HexRun(out, MakeByteView(all, sizeof all), HexCase::kUpper);
  EXPECT_EQ(Take(), upper);
  HexRun(out, MakeByteView(all, sizeof all), HexCase::kLower);
  EXPECT_EQ(Take(), lower);

  // The characters column: 0x30 to 0x7F as they are, every other byte a dot.
  HexDumpLines(out, MakeByteView(all, sizeof all), "> ");
  std::string dump = Take();
  std::string expected;
  for (uint32_t line = 0; line < 16; ++line) {
    char offset[16];
    std::snprintf(offset, sizeof offset, "[%04x]", line * 16);
    expected += std::string("> ") + offset + lower.substr(line * 48, 48) + " ";
    for (uint32_t b = line * 16; b < line * 16 + 16; ++b) expected += b >= 0x30 && b <= 0x7F ? static_cast<char>(b) : '.';
  }
  EXPECT_EQ(dump, expected);

  // The prefix at its longest and one past: cut there.
  for (uint32_t length : {kHexDumpPrefixMax, kHexDumpPrefixMax + 1}) {
    HexDumpLines(out, MakeByteView(all + 0x41, 1), std::string(length, 'p'));
    EXPECT_EQ(Take(), std::string(kHexDumpPrefixMax, 'p') + "[0000] 41" + std::string(45, ' ') + " A") << length;
  }
}

// A capped line holds 259 characters: at its room every writer still fits,
// one past it the piece is cut or dropped, never written beyond.
TEST(Digits, CappedLineAtItsRoomAndOnePast) {
  for (uint32_t filled : {kTextLineRoom - 1, kTextLineRoom}) {
    TextLine line;
    std::string fill(filled, 'x');
    TextPut(line, fill.data(), fill.size());
    TextChar(line, 'c');
    TextRepeat(line, ' ', 2);
    TextUnsigned(line, 42);
    TextPrintf(line, "%s", "pq");
    std::string got(line.buffer, line.length);
    EXPECT_EQ(line.length, kTextLineRoom) << filled;
    EXPECT_EQ(got, (fill + "c  42pq").substr(0, kTextLineRoom)) << filled;
  }
}
