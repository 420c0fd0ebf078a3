/*
 * Turns a cause value into its text for the signalling variant in use. Two tables are built at
 * compile time, one for Q.931 and one for 1TR6, and each has a lookup that masks the value to 7
 * bits. CauseTextFor picks the lookup by discriminator, and PutCauseNamed builds on it to write
 * the number with its text. A missing text is nullptr throughout, so callers must test for it
 * before printing.
 */
#include "q931/cause_texts.h"

#include "common/name_table.h"
#include "q931/q931_codes.h"

namespace {

// The empty braces set every entry to null, so a value not assigned below has no text. An index of
// 128 or more would stop the build, because the table is evaluated at compile time.
constexpr CauseTextTable MakeQ931CauseTexts() {
  CauseTextTable t{};
  t.text[1] = "Unallocated (unassigned) number";
  t.text[2] = "No route to specified transit network";
  t.text[3] = "No route to destination";
  t.text[6] = "Channel unacceptable";
  t.text[7] = "Call awarded and being deliverd in an established channel";
  t.text[16] = "Normal call clearing";
  t.text[17] = "User busy";
  t.text[18] = "No user responding";
  t.text[19] = "No answer from user (user alerted)";
  t.text[21] = "Call rejected";
  t.text[22] = "Number changed";
  t.text[26] = "Non-selected user clearing";
  t.text[27] = "Destination out of order";
  t.text[28] = "Invalid number format";
  t.text[29] = "Facility rejected";
  t.text[30] = "Response to STATUS ENQUIRY";
  // The last value of a class, with its low four bits set, holds the "unspecified" text: 31, 47,
  // 63, 79, 95, 111 and 127.
  t.text[31] = "Normal, unspecified";
  t.text[34] = "No circuit/channel available";
  t.text[38] = "Network out of order";
  t.text[41] = "Temporary failure";
  t.text[42] = "Switching equipment congestion";
  t.text[43] = "Access information discarded";
  t.text[44] = "Requested circuit/channel not available";
  t.text[47] = "Resources unavailable, unspecified";
  t.text[49] = "Quality of service unavailable";
  t.text[50] = "Requested facility not subscribed";
  t.text[57] = "Bearer capability not authorized";
  t.text[58] = "Bearer capability not presently available";
  t.text[63] = "Service or option not available, unspecified";
  t.text[65] = "Bearer capability not implemented";
  t.text[66] = "Channel type not implemented";
  t.text[69] = "Requested facility not implemented";
  t.text[70] = "Only restricted digital information bearer capability is available";
  t.text[79] = "Service or option not implemented, unspecified";
  t.text[81] = "Invalid call reference value";
  t.text[82] = "Identified channel does not exist";
  t.text[83] = "A suspended call exists, but this call identity does not";
  t.text[84] = "Call identity in use";
  t.text[85] = "No call suspended";
  t.text[86] = "Call having the requested call identity has been cleared";
  t.text[88] = "Incompatible destination";
  t.text[91] = "Invalid transit network selection";
  t.text[95] = "Invalid message, unspecified";
  t.text[96] = "Mandatory information element is missing";
  t.text[97] = "Message type non-existent or not implemented";
  t.text[98] = "Message not compatible with call state or not implemented";
  t.text[99] = "Information element non-existent or not implemented";
  t.text[100] = "Invalid information element contents";
  t.text[101] = "Message not compatible with call state";
  t.text[102] = "Recovery on timer expiry";
  t.text[111] = "Protocol error, unspecified";
  t.text[127] = "Internetworking, unspecified";
  return t;
}

constexpr CauseTextTable kQ931CauseTexts = MakeQ931CauseTexts();

}  // namespace

// Bit 7 is dropped before the lookup, so 0x91 finds entry 17, "User busy", and the index cannot
// leave the 128 entries.
const char* Q931CauseText(uint8_t value) { return NameAt(kQ931CauseTexts.text, value & 0x7Fu, nullptr); }

namespace {

// The numbers do not carry over from Q.931: "User busy" is 59 here and 17 there, while 17 here is
// "Requested facility not subscribed". Entry 0, the value of an empty cause, stays null.
constexpr CauseTextTable MakeTr6CauseTexts() {
  CauseTextTable t{};
  t.text[1] = "Invalid call reference";
  t.text[3] = "Bearer service not implemented";
  t.text[6] = "Channel unacceptable";
  t.text[7] = "Call identity does not exist";
  t.text[8] = "Call identity in use";
  t.text[10] = "No channel available";
  t.text[16] = "Requested facility not implemented";
  t.text[17] = "Requested facility not subscribed";
  t.text[32] = "Outgoing call barred";
  t.text[33] = "User access busy";
  t.text[34] = "Wrong closed user group";
  t.text[37] = "Semipermanent connection not allowed";
  t.text[48] = "Reverse charging not allowed at originating end";
  t.text[53] = "Destination not obtainable";
  t.text[56] = "Number changed";
  t.text[57] = "Out of order";
  t.text[58] = "No User responding";
  t.text[59] = "User busy";
  t.text[61] = "Incoming calls barred";
  t.text[62] = "Call rejected";
  t.text[88] = "Incompatible destination";
  t.text[89] = "Network congestion";
  t.text[90] = "Remote user initiated";
  t.text[112] = "Local procedure error";
  t.text[113] = "Remote procedure error";
  t.text[114] = "Remote user suspended";
  t.text[115] = "Remote user resumed";
  t.text[127] = "User info discarded locally";
  return t;
}

constexpr CauseTextTable kTr6CauseTexts = MakeTr6CauseTexts();

}  // namespace

const char* Tr6CauseText(uint8_t value) { return NameAt(kTr6CauseTexts.text, value & 0x7Fu, nullptr); }

// Must name the same discriminators as CauseTextFor, so a new table needs a change in both.
bool HasCauseTexts(uint8_t discriminator) {
  return discriminator == kDiscriminatorQ931 || discriminator == kDiscriminator1tr6;
}

// Any other discriminator gets no text, although ReadCauseField still reads its element in the
// Q.931 layout.
const char* CauseTextFor(uint8_t discriminator, uint8_t value) {
  if (discriminator == kDiscriminator1tr6) return Tr6CauseText(value);
  if (discriminator == kDiscriminatorQ931) return Q931CauseText(value);
  return nullptr;
}

// The number is written as passed and only the text lookup masks it, so the value should already
// be the 7-bit one from the reader.
void PutCauseNamed(TextBuilder& out, uint8_t discriminator, uint8_t value) {
  TextPuts(out, "cause ");
  TextUnsigned(out, value);
  // The space belongs to the text, so a value without one ends right after its number: Q.931 value
  // 4 gives "cause 4".
  if (const char* text = CauseTextFor(discriminator, value)) {
    TextChar(out, ' ');
    TextPuts(out, text);
  }
}
