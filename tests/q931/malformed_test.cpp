// Truncated and damaged messages decode without reading past the message:
// every prefix and single-octet damage of a set of messages, decoded from a
// heap block of exactly their size (the sanitizer build catches any overread).
#include <gtest/gtest.h>

#include "common/trace_settings.h"
#include "q931_test_support.h"

using namespace q931test;

TEST(Q931Malformed, PrefixesAndDamagedOctets) {
  const char* const messages[] = {
      "08 01 0c 05 04 03 80 90 a3 18 01 83 6c 07 01 80 32 39 38 32 31 6d 03 80 50 30 70 0c 81 30 33 30 35 36 33 "
      "33 33 33 38 38 7c 03 80 90 a3 7d 02 91 81",
      "08 01 81 45 08 03 00 80 91 9e a1 95 1a 01 00 2c 01 31 96 03 02 31 32",
      "41 01 81 45 08 01 3b 96 01 02 01 00 70 00",
      "08 02 00 01 62 1c 0e 91 a3 0b 02 01 08 06 06 04 00 82 71 01 15",
      "08 02 00 01 62 1c 12 9f a1 0f 02 01 02 02 01 00 80 07 41 6c 70 68 72 65 64",
  };
  const uint8_t damage[] = {0x00, 0x01, 0x7f, 0x80, 0x90, 0x98, 0xa1, 0xff};
  for (bool facility : {false, true}) {
    ResetTraceSettings();
    traceSettings.facilityTrace = facility;
    for (const char* hex : messages) {
      const std::vector<uint8_t> whole = Assembled(hex);
      for (size_t n = 0; n <= whole.size(); ++n) {
        std::string text = DecodeExact(std::vector<uint8_t>(whole.begin(), whole.begin() + n));
        ASSERT_EQ(text.compare(0, 21, std::string(21, ' ')), 0);
      }
      for (size_t at = 4; at < whole.size(); ++at) {
        for (uint8_t value : damage) {
          std::vector<uint8_t> damaged = whole;
          damaged[at] = value;
          std::string text = DecodeExact(damaged);
          ASSERT_EQ(text.compare(0, 21, std::string(21, ' ')), 0);
        }
      }
    }
  }
  ResetTraceSettings();
}

// A cut inside an element shows the elements before it and the length error.
TEST(Q931Malformed, CutMessagesShowTheLengthError) {
  const Case cases[] = {
      {"cut in the called number", "08 01 0c 05 18 01 83 70 0c 81 30 33",
       "Q.931  CR0c SETUP|Channel Id 83|Called Party NumberIE length error"},
      {"cut before the cause value", "08 01 81 45 08 02 80", "Q.931  CR81 DISC|CauseIE length error"},
      {"cut after a shift", "08 01 81 45 96", "Q.931  CR81 DISC|SHIFT LOCK 06"},
      {"cut after an identifier", "08 01 81 45 96 02", "Q.931  CR81 DISC|SHIFT LOCK 06|Charging InfoIE length error"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.message), Expand(c.expected)) << c.what;
}
