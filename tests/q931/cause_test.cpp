// Cause elements: the Q.931 and 1TR6 texts, their decimal fallback, and the
// other discriminators.
#include <gtest/gtest.h>

#include "q931_test_support.h"

using namespace q931test;

// The value is the octet after the first one with bit 7 set, taken without its own bit 7. In 00 80
// 91 the 00 lets the group go on, 80 ends it, and 91 gives 0x11 = 17, 'User busy'. A value without
// a text is shown as its decimal number, as bb gives '59'.
TEST(Q931Cause, Q931Texts) {
  const Case cases[] = {
      {"octet 3 and value", "08 01 81 45 08 02 80 90", "Q.931  CR81 DISC|Cause 80 90 'Normal call clearing'"},
      {"octet 3a present", "08 01 81 45 08 03 00 80 91", "Q.931  CR81 DISC|Cause 00 80 91 'User busy'"},
      {"diagnostics follow", "08 01 81 45 08 04 80 90 01 02", "Q.931  CR81 DISC|Cause 80 90 01 02 'Normal call clearing'"},
      {"value masked to 7 bits", "08 01 81 45 08 02 80 10", "Q.931  CR81 DISC|Cause 80 10 'Normal call clearing'"},
      {"first text", "08 01 81 45 08 02 80 81", "Q.931  CR81 DISC|Cause 80 81 'Unallocated (unassigned) number'"},
      {"text with a comma", "08 01 81 45 08 02 80 9f", "Q.931  CR81 DISC|Cause 80 9f 'Normal, unspecified'"},
      {"long text", "08 01 81 45 08 02 80 c6",
       "Q.931  CR81 DISC|Cause 80 c6 'Only restricted digital information bearer capability is available'"},
      {"last text", "08 01 81 45 08 02 80 ff", "Q.931  CR81 DISC|Cause 80 ff 'Internetworking, unspecified'"},
      {"value 7", "08 01 81 45 08 02 80 87",
       "Q.931  CR81 DISC|Cause 80 87 'Call awarded and being deliverd in an established channel'"},
      {"value 0 has no text", "08 01 81 45 08 02 80 80", "Q.931  CR81 DISC|Cause 80 80 '0'"},
      {"value 4 has no text", "08 01 81 45 08 02 80 84", "Q.931  CR81 DISC|Cause 80 84 '4'"},
      {"value 126 has no text", "08 01 81 45 08 02 80 fe", "Q.931  CR81 DISC|Cause 80 fe '126'"},
      {"1TR6 text not in the Q.931 table", "08 01 81 45 08 02 80 bb", "Q.931  CR81 DISC|Cause 80 bb '59'"},
      // The value octet lies past the element, or no octet ends the location
      // group: the octets are shown and there is no value to name.
      {"no value octet", "08 01 81 45 08 01 80", "Q.931  CR81 DISC|Cause 80"},
      {"no octet with bit 7 set", "08 01 81 45 08 02 00 10", "Q.931  CR81 DISC|Cause 00 10"},
      {"empty cause", "08 01 81 45 08 00 a1", "Q.931  CR81 DISC|Cause|Sending complete"},
      {"value octet is the next element, not read", "08 01 81 45 08 01 80 a1", "Q.931  CR81 DISC|Cause 80|Sending complete"},
  };
  // The case's name goes into the failure message, and EXPECT lets the remaining cases run after a
  // mismatch.
  for (const Case& c : cases) EXPECT_EQ(Decode(c.message), Expand(c.expected)) << c.what;
}

// In 1TR6 the value comes first and the location after it, so the first octet is the one masked:
// bb gives 59, 'User busy', the number that has no text under Q.931. For the same reason 80 90
// shows '0', not 16. An empty cause counts as value 0 here, while under Q.931 it shows no value at
// all.
TEST(Q931Cause, Tr6Texts) {
  const Case cases[] = {
      {"user busy", "41 01 81 45 08 01 bb", "1TR6   CR81 DISC|Cause bb 'User busy'"},
      {"empty cause is value 0", "41 01 81 45 08 00", "1TR6   CR81 DISC|Cause '0'"},
      {"location octet after the value", "41 01 01 4d 08 02 10 06",
       "1TR6   CR01 REL|Cause 10 06 'Requested facility not implemented'"},
      {"first text", "41 01 81 45 08 01 01", "1TR6   CR81 DISC|Cause 01 'Invalid call reference'"},
      {"last text", "41 01 81 45 08 01 ff", "1TR6   CR81 DISC|Cause ff 'User info discarded locally'"},
      {"value 115", "41 01 81 45 08 01 73", "1TR6   CR81 DISC|Cause 73 'Remote user resumed'"},
      {"value 2 has no text", "41 01 81 45 08 01 02", "1TR6   CR81 DISC|Cause 02 '2'"},
      {"Q.931 text not in the 1TR6 table", "41 01 81 45 08 02 80 90", "1TR6   CR81 DISC|Cause 80 90 '0'"},
      {"value 31 has no text", "41 01 81 45 08 01 9f", "1TR6   CR81 DISC|Cause 9f '31'"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.message), Expand(c.expected)) << c.what;
}

// The first octet of the message selects the text table, and for these discriminators there is
// none, nor a decimal fallback: bb stays bare although 1TR6 has a text for it. In the last case 96
// locks codeset 6, where 08 is no longer the cause element and is shown as 6/08 with its octets.
TEST(Q931Cause, OtherDiscriminatorsShowOnlyTheOctets) {
  const Case cases[] = {
      {"DKZE", "40 01 81 45 08 02 80 90", "DKZE   CR81 DISC|Cause 80 90"},
      {"CORNET", "0c 01 81 45 08 02 80 90", "CORNET CR81 DISC|Cause 80 90"},
      {"unknown", "05 01 81 45 08 01 bb", "PD(05CR81)  DISC|Cause bb"},
      {"cause in codeset 6 is not a cause", "08 01 81 45 96 08 02 80 90", "Q.931  CR81 DISC|SHIFT LOCK 06|6/08  80 90"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.message), Expand(c.expected)) << c.what;
}
