// The walk over the information elements: names, codeset shifts, length
// checks and the content forms.
#include <gtest/gtest.h>

#include "common/trace_settings.h"
#include "q931_test_support.h"

using namespace q931test;

namespace {

// Every case is a SETUP (or a DISC for causes) with call reference 0x81.
void ExpectCases(const Case* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) EXPECT_EQ(Decode(cases[i].message), Expand(cases[i].expected)) << cases[i].what;
}

}  // namespace

// An octet with bit 7 set stands alone, with no length after it. Masking with 0xF1 drops bits 1 to
// 3, so b2 becomes b0 and is a Congestion level, while b1 stays b1 and has no name. In a shift
// octet the low three bits are the codeset and bit 3 makes it non-locking: 95 locks codeset 5, 9e
// selects codeset 6 for one element. An element without a name is shown as codeset/identifier and
// a blank.
TEST(Q931Elements, NamesAndShifts) {
  const Case cases[] = {
      {"single octets keyed with 0xF1", "08 01 81 05 a1 a0 b0 b1 b2 d0 d2 d1",
       "Q.931  CR81 SETUP|Sending complete|MORE|Congestion level|0/b1 |Congestion level|Repeat indicator"
       "|Repeat indicator|0/d1 "},
      {"non-locking shift applies to one element", "08 01 81 05 9e a1 a1",
       "Q.931  CR81 SETUP|SHIFT 06|6/a1 |Sending complete"},
      {"locking shift applies to every later element", "08 01 81 05 95 1a 01 00 a1 1a 00",
       "Q.931  CR81 SETUP|SHIFT LOCK 05|Advice of Charge 00|5/a1 |Advice of Charge"},
      {"non-locking shift returns to the locked codeset", "08 01 81 05 96 9d 01 01 00 01 01 00",
       "Q.931  CR81 SETUP|SHIFT LOCK 06|SHIFT 05|5/01  00|Service Indicator 00"},
      {"locking shift back to codeset 0", "08 01 81 05 96 90 1c 00",
       "Q.931  CR81 SETUP|SHIFT LOCK 06|SHIFT LOCK 00|Facility"},
      {"shift octets with the low bit set, codeset 7", "08 01 81 05 9f 97 98 a1",
       "Q.931  CR81 SETUP|SHIFT 07|SHIFT LOCK 07|SHIFT 00|Sending complete"},
      {"codeset-6 elements", "08 01 81 05 96 01 01 02 02 01 31 1a 00 07 01 05",
       "Q.931  CR81 SETUP|SHIFT LOCK 06|Service Indicator 02|Charging Info 31|Advice of Charge"
       "|Called Party State 05"},
      {"codeset-0 key not known in codeset 6", "08 01 81 05 96 70 02 81 31",
       "Q.931  CR81 SETUP|SHIFT LOCK 06|6/70  81 31"},
      {"unknown multi-octet element", "08 01 81 05 45 02 01 ff", "Q.931  CR81 SETUP|0/45  01 ff"},
      {"names with the trailing blank of Key", "08 01 81 05 2c 00 00 00 7f 01 aa",
       "Q.931  CR81 SETUP|Key  ''|SMSG|ESC aa"},
      {"empty message body", "08 01 81 05", "Q.931  CR81 SETUP"},
  };
  // std::size passes the count because the array decays to a pointer in ExpectCases.
  ExpectCases(cases, std::size(cases));
}

// The name is already written when the length is checked, so the error text follows it directly. A
// length is wrong when it exceeds the octets left: 18 02 83 claims two and has one, while 18 02 83
// 84 fits exactly. Nothing after the error is decoded, so the a1 in the first case yields no
// Sending complete.
TEST(Q931Elements, LengthErrorEndsTheWalk) {
  const Case cases[] = {
      {"contents past the message", "08 01 81 05 70 05 81 31 a1", "Q.931  CR81 SETUP|Called Party NumberIE length error"},
      {"unknown element: after the fallback blank", "08 01 81 05 45 05 01", "Q.931  CR81 SETUP|0/45 IE length error"},
      {"length octet missing", "08 01 81 05 a1 08", "Q.931  CR81 SETUP|Sending complete|CauseIE length error"},
      {"one octet short", "08 01 81 05 18 02 83", "Q.931  CR81 SETUP|Channel IdIE length error"},
      {"exact fit", "08 01 81 05 18 02 83 84", "Q.931  CR81 SETUP|Channel Id 83 84"},
      {"after a shift, in the shifted codeset", "08 01 81 05 9e 03 ff", "Q.931  CR81 SETUP|SHIFT 06|DateIE length error"},
  };
  ExpectCases(cases, std::size(cases));
}

// Numbers and subaddresses show their leading octets in hex up to the first with bit 7 set, and
// the rest as quoted text: 01 80 34 35 36 becomes 01 80 '456'. If no octet ends that group, as in
// 01 31, all of them are hex and the quotes stay empty. The form depends on codeset and identifier
// together, so a date is text in codeset 6 and hex in codeset 0.
TEST(Q931Elements, ContentForms) {
  const Case cases[] = {
      {"called number", "08 01 81 05 70 04 81 31 32 33", "Q.931  CR81 SETUP|Called Party Number 81 '123'"},
      {"calling number with octet 3a", "08 01 81 05 6c 05 01 80 34 35 36",
       "Q.931  CR81 SETUP|Calling Party Number 01 80 '456'"},
      {"subaddresses", "08 01 81 05 6d 03 80 50 30 71 02 a0 37",
       "Q.931  CR81 SETUP|Calling Party Subaddress 80 'P0'|Called Party Subaddress a0 '7'"},
      {"connected address", "08 01 81 07 0c 02 a1 39", "Q.931  CR81 CONN|Connected Address a1 '9'"},
      {"number without digits", "08 01 81 05 70 01 81", "Q.931  CR81 SETUP|Called Party Number 81 ''"},
      {"number without an octet ending type and plan", "08 01 81 05 70 02 01 31",
       "Q.931  CR81 SETUP|Called Party Number 01 31 ''"},
      {"empty number", "08 01 81 05 70 00", "Q.931  CR81 SETUP|Called Party Number ''"},
      {"other numbers are hex", "08 01 81 07 4c 02 81 31 74 02 81 32 76 02 81 33",
       "Q.931  CR81 CONN|Connected Number 81 31|Redirecting Number 81 32|Redirection Number 81 33"},
      {"keypad", "08 01 81 7b 2c 02 2a 31", "Q.931  CR81 INFO|Key  '*1'"},
      {"codeset-6 date is text", "08 01 81 07 96 03 05 31 32 2e 30 35", "Q.931  CR81 CONN|SHIFT LOCK 06|Date '12.05'"},
      {"codeset-0 date is hex", "08 01 81 07 29 05 18 0c 1f 0a 1e", "Q.931  CR81 CONN|Date 18 0c 1f 0a 1e"},
      {"display and others are hex", "08 01 81 05 28 02 41 42 04 03 80 90 a3 1e 02 81 88",
       "Q.931  CR81 SETUP|Display 41 42|Bearer Capability 80 90 a3|Progress Indicator 81 88"},
      {"facility with its trace off", "08 02 00 01 62 1c 09 91 a3 06 02 01 52 02 01 0e",
       "Q.931  CR0001 FACILITY|Facility 91 a3 06 02 01 52 02 01 0e"},
  };
  // These tests decode in their own process, so settings left by an earlier test would still hold;
  // the last case needs facility decoding off.
  ResetTraceSettings();
  ExpectCases(cases, std::size(cases));
}

TEST(Q931Elements, TextIsPrintedAsTheOctetsStand) {
  std::string text = Decode("08 01 81 7b 2c 03 00 0a ff 70 03 81 00 41");
  // The octets are built with explicit lengths because a plain C string would end at the zero
  // octet. Expand begins its result with the 21-character indent of a first line; substr(21) drops
  // it so that the piece can follow on from the text before it.
  std::string expected = Expand("Q.931  CR81 INFO|Key  '") + std::string("\0\n\xff", 3) + "'" +
                         Expand("|Called Party Number 81 '").substr(21) + std::string("\0A", 2) + "'";
  EXPECT_EQ(text, expected);
}

// With facility decoding on, the element's line is the same and the facility
// decoder's lines follow it.
TEST(Q931Elements, FacilityWithItsTraceOn) {
  ResetTraceSettings();
  traceSettings.facilityTrace = true;
  std::string text = Decode("08 02 00 01 62 1c 09 91 a3 06 02 01 52 02 01 0e a1");
  // Switched off right after decoding, ahead of the checks, so that an ASSERT that returns early
  // can't leave it on for later tests.
  traceSettings.facilityTrace = false;
  std::string line = Expand("Q.931  CR0001 FACILITY|Facility 91 a3 06 02 01 52 02 01 0e");
  EXPECT_EQ(text.substr(0, line.size()), line);
  std::string last = Expand("|Sending complete").substr(21);
  // Guards the substr calls below: with a shorter text the subtraction would wrap around and
  // substr would throw.
  ASSERT_GE(text.size(), line.size() + last.size());
  EXPECT_EQ(text.substr(text.size() - last.size()), last);
  // Facility lines are indented by 29 blanks or more.
  EXPECT_EQ(text.substr(line.size(), 30), "\n" + std::string(29, ' '));
  // Strictly greater: the facility decoder must have put something between the element's own line
  // and the Sending complete that ends the text.
  EXPECT_GT(text.size(), line.size() + last.size());
}
