#include "common/text_out.h"

#include <gtest/gtest.h>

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
