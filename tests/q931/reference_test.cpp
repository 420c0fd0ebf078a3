// Messages from other stacks: hand-built 1TR6 messages decoded by isdn4bsd,
// and real E-DSS1 SETUPs captured on a German BRI (their LAPD address and
// control octets removed). The facts (types, numbers, causes, element
// layout) agree with those decoders; the text form is this program's own.
#include <gtest/gtest.h>

#include "q931_test_support.h"

using namespace q931test;

TEST(Q931Reference, Tr6Messages) {
  const Case cases[] = {
      {"SETUP with called address and service indicator", "41 01 01 05 70 04 81 31 32 33 96 01 02 01 00",
       "1TR6   CR01 SETUP|Called Party Number 81 '123'|SHIFT LOCK 06|Service Indicator 01 00"},
      {"SETUP ACK", "41 01 81 0d", "1TR6   CR81 SETUP_ACK"},
      {"CONNECT with charging info", "41 01 81 07 96 02 03 01 31 32",
       "1TR6   CR81 CONN|SHIFT LOCK 06|Charging Info 01 31 32"},
      {"DISCONNECT, user busy", "41 01 81 45 08 01 3b", "1TR6   CR81 DISC|Cause 3b 'User busy'"},
      // isdn4bsd calls the empty cause "normal D-channel shutdown"; value 0 has no text here.
      {"DISCONNECT, empty cause", "41 01 81 45 08 00", "1TR6   CR81 DISC|Cause '0'"},
      {"RELEASE, cause and location", "41 01 01 4d 08 02 10 06",
       "1TR6   CR01 REL|Cause 10 06 'Requested facility not implemented'"},
      // isdn4bsd names the N0 type 0x61 REGISTER INDICATION; the one type table here has no 0x61.
      {"N0 message", "40 01 01 61", "DKZE   CR01 MT61"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.message), Expand(c.expected)) << c.what;
}

TEST(Q931Reference, CapturedSetups) {
  const Case cases[] = {
      {"SETUP with calling subaddress, LLC and HLC",
       "08 01 0c 05 04 03 80 90 a3 18 01 83 6c 07 01 80 32 39 38 32 31 6d 03 80 50 30 70 0c 81 30 33 30 35 36 33 "
       "33 33 33 38 38 7c 03 80 90 a3 7d 02 91 81",
       "Q.931  CR0c SETUP|Bearer Capability 80 90 a3|Channel Id 83|Calling Party Number 01 80 '29821'"
       "|Calling Party Subaddress 80 'P0'|Called Party Number 81 '03056333388'|LLC 80 90 a3|HLC 91 81"},
      {"SETUP, unrestricted digital",
       "08 01 01 05 04 02 88 90 18 01 83 6c 03 00 80 30 70 0c 80 30 31 37 33 36 32 33 33 31 30 36",
       "Q.931  CR01 SETUP|Bearer Capability 88 90|Channel Id 83|Calling Party Number 00 80 '0'"
       "|Called Party Number 80 '01736233106'"},
      {"SETUP ACKNOWLEDGE", "08 01 81 0d 18 01 89", "Q.931  CR81 SETUP_ACK|Channel Id 89"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.message), Expand(c.expected)) << c.what;
}
