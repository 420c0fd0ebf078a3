/*
 * Prints the events for failed calls and for SPID handling. The high byte of the kind indexes a
 * text table, and the assembled bytes supply the detail: a Q.931 message, a timeout, a link cause
 * or the SPID itself.
 */
#include "decode/signalling_events.h"

#include "common/name_table.h"
#include "common/record_types.h"
#include "q931/q931_decoder.h"

namespace {

constexpr const char* kCallStates[26] = {
    "Null state",        "Call initiated",        "Overlap sending",  "Outgoing call proceeding",
    "Call delivered",    "",                      "Call present",     "Call received",
    "Connect request",   "Incoming call proceeding", "Active",        "Disconnect request",
    "Disconnect indication", "",                  "",                 "Suspend request",
    "",                  "Resume request",        "",                 "Release request",
    "",                  "",                      "",                 "",
    "",                  "Overlap receiving",
};

// Indexed by the same state number as kCallStates, so the two tables must stay aligned: state 1,
// "Call initiated", goes with T303, and state 10, "Active", with T309.
constexpr const char* kStateTimers[26] = {
    "", "T303", "", "", "", "", "", "", "T313", "", "T309", "T305", "", "",
    "", "T319", "", "T318", "", "T308", "", "", "", "", "", "T302",
};

constexpr const char* kSpidOutcomes[] = {
    nullptr,
    "EVENT: SPID rejected",
    "EVENT: SPID accepted",
    "EVENT: Timeout, resend SPID",
    "EVENT: Layer-2 failed, resend SPID",
    "EVENT: Call attempt on inactive SPID",
};

// Indexed by the cause byte; texts exist only for 8, 9 and 10.
constexpr const char* kLinkCauses[] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    ", Layer-1 error (cable or NT)", ", Layer-2 error", ", TEI error",
};

constexpr uint32_t kSignallingIndent = 21;

// A state beyond the tables shows its number.
void PutStateName(TextOut& out, const char* const (&table)[26], uint32_t state) {
  if (const char* name = NameAt(table, state, nullptr)) {
    TextPuts(out, name);
    return;
  }
  TextPut(out, "UNKNOWN(", 8);
  TextHexLower(out, state, 2);
  TextChar(out, ')');
}

}  // namespace

void PrintCallFailedEvent(TextOut& out, ByteView assembled, uint32_t kind) {
  uint32_t state = (kind >> 8) & 0xFF;
  TextPuts(out, "EVENT: Call failed in State '");
  PutStateName(out, kCallStates, state);
  TextPut(out, "'\n", 2);
  // The first two bytes form a little-endian sub-kind. They stay in the view, so DecodeQ931Message
  // receives them too.
  uint32_t subKind = U8Or(assembled, 0) | static_cast<uint32_t>(U8Or(assembled, 1)) << 8;
  if (subKind == kSignallingUnknown || subKind == kSignallingReceived || subKind == kSignallingSent) {
    DecodeQ931Message(out, assembled);
  } else if (subKind == kCallFailedTimeout) {
    TextRepeat(out, ' ', kSignallingIndent);
    TextPuts(out, "Signaling Timeout ");
    PutStateName(out, kStateTimers, state);
  } else if (subKind == kCallFailedLinkDown) {
    TextRepeat(out, ' ', kSignallingIndent);
    TextPuts(out, "Link disconnected");
    uint8_t cause;
    // An event too short to hold the byte at offset 4 prints without a cause.
    if (ReadU8(assembled, 4, &cause))
      if (const char* text = NameAt(kLinkCauses, cause, nullptr)) TextPuts(out, text);
  }
}

void PrintSpidEvent(TextOut& out, ByteView assembled, uint32_t kind) {
  // A kind with high byte 2 prints "EVENT: SPID accepted".
  if (const char* text = NameAt(kSpidOutcomes, (kind >> 8) & 0xFF, nullptr)) TextPuts(out, text);
  TextPut(out, " '", 2);
  // Only the characters that were assembled.
  ByteView spid = SubView(assembled, 1, U8Or(assembled, 0));
  // Byte 0 is the announced length and the characters follow it. If it says 10 but only 6 were
  // assembled, 6 are printed; an empty SPID leaves just the quotes.
  if (spid.size) TextPut(out, reinterpret_cast<const char*>(spid.data), spid.size);
  TextChar(out, '\'');
}
