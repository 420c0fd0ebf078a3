/*
 * Turns a 1TR6 cause number into its text through a table that is indexed by the number itself and
 * filled at compile time. Numbers without an assignment keep the empty entry they were initialized
 * with, and the lookup passes nullptr as its fallback for them.
 */
#include "common/name_table.h"
#include "q931/cause_texts.h"

namespace {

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

// The mask drops the top bit and keeps the index within 0 to 127: 0xBB becomes 59, "User busy".
const char* Tr6CauseText(uint8_t value) { return NameAt(kTr6CauseTexts.text, value & 0x7Fu, nullptr); }
