#include "common/text_out.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {
std::string Text(const TextOut& out) { return std::string(out.buffer, out.length); }
TextOut out;  // large: kept out of the stack
}  // namespace

TEST(TextOut, FormatsLikePrintf) {
  TextClear(out);
  out.file = nullptr;
  TextHexUpper(out, 0x0A, 2);
  TextChar(out, ' ');
  TextHexLower(out, 0xBEEF, 8);
  TextChar(out, ' ');
  TextUnsigned(out, 7, 3);
  TextChar(out, ' ');
  TextUnsigned(out, 4294967295u);
  TextPrintf(out, " %s=%d", "x", -5);
  EXPECT_EQ(Text(out), "0A 0000beef 007 4294967295 x=-5");
}

TEST(TextOut, WritesThroughWhenFullAndReportsErrors) {
  FILE* file = tmpfile();
  ASSERT_NE(file, nullptr);
  TextClear(out);
  out.file = file;
  out.error = 0;
  std::string big(kTextOutCapacity + 100, 'x');
  TextPuts(out, "a");
  TextPut(out, big.data(), big.size());
  TextPuts(out, "b");
  EXPECT_EQ(TextFlush(out), 0);
  EXPECT_EQ(ftell(file), static_cast<long>(big.size() + 2));
  fclose(file);

  FILE* full = fopen("/dev/full", "w");
  if (full) {
    setvbuf(full, nullptr, _IONBF, 0);
    out.file = full;
    TextPuts(out, "lost");
    EXPECT_NE(TextFlush(out), 0);
    fclose(full);
  }
  out.file = nullptr;
  out.error = 0;
}

// Decoders pass the views they cut from entries straight on; an empty view
// carries no pointer.
TEST(TextOut, EmptyPutWithoutPointerAddsNothing) {
  TextClear(out);
  out.file = nullptr;
  TextPuts(out, "ab");
  TextPut(out, nullptr, 0);
  EXPECT_EQ(Text(out), "ab");
}

// A buffer holding exactly its capacity (or one byte less) and then one more
// piece, by every writer: the piece must follow the full buffer in the file,
// never be dropped, so that the closing newline of one record is never lost
// and two records never share a line.
TEST(TextOut, EveryWriterAtExactlyFullAndOneBelow) {
  struct Case {
    const char* name;
    void (*write)(TextOut&);
    std::string expected;
  } cases[] = {
      {"char", [](TextOut& o) { TextChar(o, '\n'); }, "\n"},
      {"two chars", [](TextOut& o) { TextChar(o, 'a'); TextChar(o, '\n'); }, "a\n"},
      {"one blank", [](TextOut& o) { TextRepeat(o, ' ', 1); }, " "},
      {"repeated blanks", [](TextOut& o) { TextRepeat(o, ' ', 5); }, "     "},
      {"blanks beyond a buffer", [](TextOut& o) { TextRepeat(o, ' ', kTextOutCapacity + 3); },
       std::string(kTextOutCapacity + 3, ' ')},
      {"put", [](TextOut& o) { TextPut(o, "\n", 1); }, "\n"},
      {"puts", [](TextOut& o) { TextPuts(o, "end\n"); }, "end\n"},
      {"printf", [](TextOut& o) { TextPrintf(o, "%c", '\n'); }, "\n"},
      {"printf text", [](TextOut& o) { TextPrintf(o, "%s=%d\n", "n", 12); }, "n=12\n"},
      {"unsigned", [](TextOut& o) { TextUnsigned(o, 4294967295u); }, "4294967295"},
      {"hex", [](TextOut& o) { TextHexUpper(o, 0xAB, 2); TextHexLower(o, 0xCD, 2); }, "ABcd"},
  };
  for (uint32_t below : {0u, 1u}) {
    for (const Case& c : cases) {
      FILE* file = tmpfile();
      ASSERT_NE(file, nullptr);
      TextClear(out);
      out.file = file;
      out.error = 0;
      std::string fill(kTextOutCapacity - below, 'x');
      TextPut(out, fill.data(), fill.size());
      ASSERT_EQ(out.length, kTextOutCapacity - below) << c.name;
      c.write(out);
      EXPECT_EQ(TextFlush(out), 0) << c.name;
      std::string written(static_cast<size_t>(ftell(file)), 0);
      rewind(file);
      EXPECT_EQ(fread(written.data(), 1, written.size(), file), written.size());
      EXPECT_EQ(written, fill + c.expected) << c.name << ", " << below << " below full";
      fclose(file);
    }
  }
  out.file = nullptr;
}

// A capped line keeps 259 characters; what does not fit is dropped, and a
// piece that does not fit whole is cut, as the dump and record lines rely on.
TEST(TextLine, KeepsTwoHundredFiftyNineCharacters) {
  struct Case {
    const char* name;
    uint32_t filled;  // characters put first
    void (*then)(TextBuilder&);
    std::string tail;  // what the line ends with afterwards
  };
  const Case cases[] = {
      {"text cut", 257, [](TextBuilder& l) { TextPuts(l, "abcd"); }, "ab"},
      {"char dropped when full", 259, [](TextBuilder& l) { TextChar(l, 'z'); }, "x"},
      {"hex digits cut", 257, [](TextBuilder& l) { TextHexUpper(l, 0xABCD, 4); }, "AB"},
      {"decimal digits cut", 258, [](TextBuilder& l) { TextUnsigned(l, 987); }, "9"},
      {"room left", 250, [](TextBuilder& l) { TextPuts(l, "end"); }, "end"},
  };
  for (const Case& c : cases) {
    TextLine line;
    TextRepeat(line, 'x', c.filled);
    c.then(line);
    std::string text(line.buffer, line.length);
    EXPECT_LE(text.size(), kTextLineRoom) << c.name;
    EXPECT_EQ(text.substr(text.size() - c.tail.size()), c.tail) << c.name;
    EXPECT_EQ(text.size(), std::min<size_t>(kTextLineRoom, c.filled + c.tail.size())) << c.name;
  }
  // Appended as a whole to a TextOut.
  TextLine line;
  TextPuts(line, "[01] ");
  TextClear(out);
  out.file = nullptr;
  TextAppend(out, line);
  EXPECT_EQ(Text(out), "[01] ");
}
