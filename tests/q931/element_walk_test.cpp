// The walk over a message's elements at its boundaries: an element whose
// length reaches the message's end exactly or by one octet more, a length
// octet present or not, single-octet elements, and the codeset of each step
// around locking and non-locking shifts.
#include <gtest/gtest.h>

#include "q931/channel_reader.h"
#include "q931/element_walk.h"
#include "q931/number_reader.h"
#include "support/hex_bytes.h"

TEST(ElementWalk, StepsAtTheMessagesEnd) {
  struct {
    const char* what;
    const char* elements;
    // Per step: its codeset (a shift's own step: the codeset it leaves), f
    // (fits) or x, the element's size from its length octet, ';'.
    const char* steps;
  } cases[] = {
      {"length to the end", "04 02 88 90", "0 f 3;"},
      {"length one past the end", "04 03 88 90", "0 x 0;"},
      {"length octet missing", "04", "0 x 0;"},
      {"empty element", "04 00", "0 f 1;"},
      {"empty element, then one past", "04 00 70 01", "0 f 1;0 x 0;"},
      {"single-octet element", "a1", "0 f 0;"},
      {"single-octet element then one with contents", "a1 70 01 31", "0 f 0;0 f 2;"},
      {"locking shift to 6", "96 01 00 02 00", "0 f 0;6 f 1;6 f 1;"},
      {"non-locking shift to 6: the next element only", "9e 01 00 02 00", "0 f 0;6 f 1;0 f 1;"},
      {"non-locking shift after a locking one", "95 9e 01 00 02 00", "0 f 0;5 f 0;6 f 1;5 f 1;"},
      {"shift as the last octet", "04 02 88 90 96", "0 f 3;0 f 0;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = HexToBytes(std::string("08 01 01 05 ") + c.elements);
    ElementWalk walk = StartElementWalk(MakeByteView(bytes.data(), static_cast<uint32_t>(bytes.size())), 4);
    ElementStep step;
    std::string steps;
    int guard = 0;
    while (NextElement(walk, &step) && ++guard < 20)
      steps += std::to_string(step.codeset) + (step.fits ? " f " : " x ") + std::to_string(step.element.size) + ";";
    EXPECT_EQ(steps, c.steps);
  }
}

// The channel reader's arms and boundaries: the same selection on a basic
// and a primary-rate interface, the channel number's seven bits, an
// interface identifier ended in time or cut.
TEST(ElementWalk, ChannelFieldArmsAndBoundaries) {
  struct {
    const char* contents;
    ChannelKind kind;
    uint8_t number;
    bool interfaceIdCut;
  } cases[] = {
      {"81", kChannelB, 1, false},         // basic rate, B1
      {"a1 83 81", kChannelB, 1, false},   // primary rate: the number from octet 3.3
      {"a1", kChannelOther, 0, false},     // primary rate without octet 3.2
      {"a1 83", kChannelOther, 0, false},  // ... without octet 3.3
      {"a1 83 9f", kChannelB, 31, false},
      {"a1 83 ff", kChannelB, 127, false},
      {"e1 81 83 85", kChannelB, 5, false},  // interface identifier of one octet
      {"e1 01 81 83 85", kChannelB, 5, false},
      {"e1 01", kChannelOther, 0, true},     // the identifier never ends
      {"e1 81", kChannelOther, 0, false},    // ... ends with the element
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = HexToBytes(c.contents);
    ChannelField f;
    ReadChannelField(MakeByteView(bytes.data(), static_cast<uint32_t>(bytes.size())), &f);
    EXPECT_EQ(f.kind, c.kind) << c.contents;
    EXPECT_EQ(f.number, c.number) << c.contents;
    EXPECT_EQ(f.interfaceIdCut, c.interfaceIdCut) << c.contents;
  }
}

// The number reader: the octet that ends the leading group (bit 7) at each
// place, and none.
TEST(ElementWalk, NumberFieldLeadingOctets) {
  struct {
    const char* contents;
    uint32_t leading;
    bool hasPresentation, hasReason;
    uint8_t reason;
  } cases[] = {
      {"81 31", 1, false, false, 0},
      {"01 81 31", 2, true, false, 0},
      {"01 01 8f 31", 3, true, true, 15},
      {"01 01 0f 81 31", 4, true, true, 15},  // an octet past 3b still leading
      {"01 01 0f", 3, true, true, 15},        // no octet ends the group
      {"81", 1, false, false, 0},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = HexToBytes(c.contents);
    NumberField n;
    ReadNumberField(MakeByteView(bytes.data(), static_cast<uint32_t>(bytes.size())), &n);
    EXPECT_EQ(n.leading.size, c.leading) << c.contents;
    EXPECT_EQ(n.digits.size, bytes.size() - c.leading) << c.contents;
    EXPECT_EQ(n.hasPresentation, c.hasPresentation) << c.contents;
    EXPECT_EQ(n.hasReason, c.hasReason) << c.contents;
    EXPECT_EQ(n.reason, c.reason) << c.contents;
  }
}
