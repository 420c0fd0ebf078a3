// The field readers the printed decode and the fact readers share: the
// fields they give beyond what the printed text shows (location, type and
// plan, presentation, the call-reference flag, primary-rate channels).
#include <gtest/gtest.h>

#include "q931/cause_reader.h"
#include "q931/channel_reader.h"
#include "q931/message_header.h"
#include "q931/number_reader.h"
#include "q931/q931_codes.h"
#include "q931_test_support.h"

using namespace q931test;

namespace {

// Empty contents give size 0 and a data pointer that may be null, so the readers must go by the
// size. Each loop keeps its vector in a named local, which keeps the pointer valid while the
// fields are checked.
ByteView View(const std::vector<uint8_t>& bytes) {
  return MakeByteView(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

}  // namespace

TEST(FieldReaders, MessageHeader) {
  struct {
    const char* message;
    bool complete;
    uint8_t length;
    // The reference without its top bit, which goes to flag: 81 gives 0x01 with the flag set,
    // while 12 34 gives 0x1234 with it clear. A three-octet reference yields 0 but keeps its flag;
    // the cut 81 still fills the high octet, giving 0x0100.
    uint16_t reference;
    bool flag;
    uint8_t type;
    // Discriminator, length octet, reference and type make this 3 + length. The cut message gives
    // 5 though it has only 3 octets, so complete must be checked before the offset is used.
    uint32_t elementsStart;
  } cases[] = {
      {"08 01 81 05", true, 1, 0x01, true, kMessageSetup, 4},
      {"08 02 80 05 5a", true, 2, 0x0005, true, kMessageReleaseComplete, 5},
      {"08 02 12 34 45", true, 2, 0x1234, false, kMessageDisconnect, 5},
      {"08 00 7b", true, 0, 0, false, kMessageInformation, 3},
      {"08 03 81 02 03 05", true, 3, 0, true, kMessageSetup, 6},  // a length the value has no room for
      {"08 02 81", false, 2, 0x0100, true, 0, 5},                  // cut inside the reference
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = Bytes(c.message);
    MessageHeader h;
    ReadMessageHeader(View(bytes), &h);
    EXPECT_EQ(h.complete, c.complete) << c.message;
    // Every row starts with 08, so the discriminator needs no column of its own.
    EXPECT_EQ(h.discriminator, kDiscriminatorQ931) << c.message;
    EXPECT_EQ(h.callReferenceLength, c.length) << c.message;
    EXPECT_EQ(h.callReference, c.reference) << c.message;
    EXPECT_EQ(h.callReferenceFlag, c.flag) << c.message;
    EXPECT_EQ(h.messageType, c.type) << c.message;
    EXPECT_EQ(h.elementsStart, c.elementsStart) << c.message;
  }
}

TEST(FieldReaders, Cause) {
  struct {
    uint8_t discriminator;
    const char* contents;
    // False when the contents end before a value octet, as in "80". An empty 1TR6 cause is
    // different: it counts as having the value 0.
    bool hasValue;
    uint8_t value;
    // Low four bits of the first Q.931 octet: 8a gives 10. A 1TR6 cause starts with the value
    // itself (bb without its top bit is 59), so its location stays 0.
    uint8_t location;
    // A first octet with bit 7 clear announces one more octet before the value: in 03 80 91 the 80
    // is skipped and 91 gives 17.
    bool hasRecommendation;
    uint32_t diagnostics;
  } cases[] = {
      {kDiscriminatorQ931, "82 90", true, 16, 2, false, 0},
      {kDiscriminatorQ931, "03 80 91 aa bb", true, 17, 3, true, 2},
      {kDiscriminatorQ931, "80", false, 0, 0, false, 0},
      {kDiscriminatorQ931, "00 10", false, 0, 0, false, 0},
      {kDiscriminatorCornet, "8a a2", true, 34, 10, false, 0},  // the Q.931 layout, though without texts
      {kDiscriminator1tr6, "bb 04", true, 59, 0, false, 1},
      {kDiscriminator1tr6, "", true, 0, 0, false, 0},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = Bytes(c.contents);
    CauseField f;
    ReadCauseField(c.discriminator, View(bytes), &f);
    EXPECT_EQ(f.hasValue, c.hasValue) << c.contents;
    EXPECT_EQ(f.value, c.value) << c.contents;
    EXPECT_EQ(f.location, c.location) << c.contents;
    EXPECT_EQ(f.hasRecommendation, c.hasRecommendation) << c.contents;
    EXPECT_EQ(f.diagnostics.size, c.diagnostics) << c.contents;
  }
  EXPECT_TRUE(IsNormalClearing(kDiscriminatorQ931, 16));
  // Value 0 is a normal end in 1TR6 but not in Q.931, so the value can't be judged without its
  // discriminator.
  EXPECT_FALSE(IsNormalClearing(kDiscriminatorQ931, 0));
  EXPECT_TRUE(IsNormalClearing(kDiscriminator1tr6, 0));
}

TEST(FieldReaders, Number) {
  struct {
    const char* contents;
    // Counts the octets up to and including the first with bit 7 set; the digits start after it.
    // In 01 83 34 39 that is two, leaving "49".
    uint32_t leading;
    const char* digits;
    // Type is bits 4 to 6 of the first octet and plan its low four bits: a1 gives 2 and 1.
    uint8_t type;
    uint8_t plan;
    // Set when a second leading octet exists. Its bits 5 and 6 are the presentation and its low
    // two bits the screening: 83 gives 0 and 3.
    bool hasPresentation;
    uint8_t presentation;
    uint8_t screening;
  } cases[] = {
      {"a1 35 35 35", 1, "555", 2, 1, false, 0, 0},
      {"01 83 34 39", 2, "49", 0, 1, true, 0, 3},
      {"00 21 30", 3, "", 0, 0, true, 1, 1},  // no octet with bit 7 set: all leading
      {"", 0, "", 0, 0, false, 0, 0},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = Bytes(c.contents);
    NumberField f;
    ReadNumberField(View(bytes), &f);
    EXPECT_EQ(f.leading.size, c.leading) << c.contents;
    // The digits are passed with their size because no terminating zero follows them in the
    // message.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.digits.data), f.digits.size), c.digits) << c.contents;
    EXPECT_EQ(f.type, c.type) << c.contents;
    EXPECT_EQ(f.plan, c.plan) << c.contents;
    EXPECT_EQ(f.hasPresentation, c.hasPresentation) << c.contents;
    EXPECT_EQ(f.presentation, c.presentation) << c.contents;
    EXPECT_EQ(f.screening, c.screening) << c.contents;
  }
}

TEST(FieldReaders, Channel) {
  struct {
    const char* contents;
    // An element that says "no channel" (80) is kept apart from an empty one, which gives
    // kChannelNone.
    ChannelKind kind;
    uint8_t number;
    // Bit 3 of the first octet: 89 is 1000 1001, so B channel 1 and no other; 82 has the bit
    // clear. It is reported even where no channel number can be read.
    bool exclusive;
  } cases[] = {
      {"89", kChannelB, 1, true},
      {"82", kChannelB, 2, false},
      {"83", kChannelAny, 0, false},
      {"80", kChannelNoChannel, 0, false},
      {"8c", kChannelD, 0, true},
      {"a9 83 97", kChannelB, 23, true},     // primary rate, number in octet 3.3
      {"e9 01 81 83 85", kChannelB, 5, true},  // with an interface identifier of two octets
      {"a9 93 01", kChannelOther, 0, true},  // a channel map
      {"a9 83", kChannelOther, 0, true},     // octet 3.3 missing
      {"", kChannelNone, 0, false},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = Bytes(c.contents);
    ChannelField f;
    ReadChannelField(View(bytes), &f);
    EXPECT_EQ(f.kind, c.kind) << c.contents;
    EXPECT_EQ(f.number, c.number) << c.contents;
    EXPECT_EQ(f.exclusive, c.exclusive) << c.contents;
  }
}
