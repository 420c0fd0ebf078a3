/*
 * Checks that views and readers over a byte array refuse or shorten whatever reaches past its end,
 * including offsets and lengths near the 32-bit limit.
 */
#include "common/byte_view.h"

#include <gtest/gtest.h>

TEST(ByteView, ReadsOnlyInsideTheView) {
  const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05};
  ByteView v = MakeByteView(bytes, 5);
  uint16_t w = 0;
  uint32_t d = 0;
  EXPECT_TRUE(ReadU16LE(v, 3, &w));
  EXPECT_EQ(w, 0x0504);
  EXPECT_FALSE(ReadU16LE(v, 4, &w));
  EXPECT_FALSE(ReadU32LE(v, 2, &d));
  EXPECT_TRUE(ReadU32LE(v, 1, &d));
  EXPECT_EQ(d, 0x05040302u);
  EXPECT_EQ(U8Or(v, 5, 0xEE), 0xEE);
  EXPECT_EQ(U8Or(v, 0xFFFFFFFFu, 0xEE), 0xEE);
  // In 32 bits, 1 plus 0xFFFFFFFF wraps to 0, so a plain check of the sum against the size would
  // wrongly accept this.
  EXPECT_FALSE(ViewHas(v, 1, 0xFFFFFFFFu));
}

TEST(ByteView, SubViewKeepsWhatIsPresent) {
  const uint8_t bytes[] = {'a', 'b', 0, 'c'};
  ByteView v = MakeByteView(bytes, 4);
  EXPECT_EQ(SubView(v, 2, 10).size, 2u);
  EXPECT_EQ(SubView(v, 9, 1).size, 0u);
  EXPECT_EQ(TextLengthAt(v, 0, 100), 2u);
  EXPECT_EQ(TextLengthAt(v, 3, 100), 1u);  // no terminator: ends with the view
  EXPECT_EQ(TextLengthAt(v, 0, 1), 1u);
}

TEST(ByteReader, StopsAtTheEnd) {
  const uint8_t bytes[] = {0x10, 0x20, 0x30};
  ByteReader r{MakeByteView(bytes, 3), 0};
  uint8_t b = 0;
  uint16_t w = 0;
  EXPECT_TRUE(TakeU8(r, &b));
  // Takes the two octets left after the first, 0x20 and 0x30, low one first, and so leaves the
  // reader at its end.
  EXPECT_TRUE(TakeU16LE(r, &w));
  EXPECT_EQ(w, 0x3020);
  EXPECT_FALSE(TakeU8(r, &b));
  EXPECT_TRUE(ReaderAtEnd(r));
}
