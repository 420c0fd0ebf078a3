/*
 * Composes the English text of a finding, and the call label, time stamp and cause text printed
 * with it. An entry point points two shared pointers at the caller's text builder and context, and
 * the small writers append through them. PutFindingText picks the row of the finding's code and
 * runs that row's compose function, which reads a, b, flags and cleared in the sense that code
 * gives them. Call labels, channels and timer values come from the context at the time of writing,
 * so its table of calls and settings must still fit the finding.
 */
#include "calls/finding_text.h"

#include "q931/cause_reader.h"
#include "q931/cause_texts.h"
#include "q931/element_table.h"
#include "q931/field_texts.h"
#include "q931/q931_codes.h"
#include "q931/q931_decoder.h"

namespace {

// Set by each entry point for the functions below (one caller at a time).
TextBuilder* out = nullptr;
const FindingTextContext* x = nullptr;

const char* RoleName(uint8_t role) {
  return role == kRoleNetwork ? "the network" : role == kRoleUser ? "the user" : "a side not known";
}

void PutFrom(uint8_t role) {
  TextPuts(*out, " from ");
  TextPuts(*out, RoleName(role));
}

// Every role but the network gives U, kNoRole included, where RoleName would say that the side is
// not known.
char RoleLetter(uint8_t role) { return role == kRoleNetwork ? 'N' : 'U'; }

void PutMessage(uint8_t type) {
  const char* name = Q931MessageTypeName(type);
  if (name)
    TextPuts(*out, name);
  else
    TextPrintf(*out, "message %02x", type);
}

// A name from the table is written by its length, so it needs no terminating zero. An element
// without a row still shows its identifier in hex.
void PutElement(uint8_t identifier) {
  const ElementRow* row = FindElementRow(ElementKey(0, identifier));
  if (row)
    TextPut(*out, row->name.data(), static_cast<uint32_t>(row->name.size()));
  else
    TextPrintf(*out, "element %02x", identifier);
}

void PutState(char letter, uint8_t state) {
  TextChar(*out, letter);
  TextUnsigned(*out, state);
  TextChar(*out, ' ');
  TextPuts(*out, CallStateName(state));
}

// The adapter time stamp as the line prefix writes it.
void PutStamp(uint32_t t) {
  // The middle field is the seconds within the hour, 0 to 3599, not minutes: 3725042 ms is hour 1,
  // second 125, millisecond 42.
  TextUnsigned(*out, t / 3600000u);
  TextChar(*out, ':');
  TextUnsigned(*out, t / 1000u % 3600u, 4);
  TextChar(*out, ':');
  TextUnsigned(*out, t % 1000u, 3);
}

void PutSeconds(uint32_t ms) {
  // The fraction is left out for whole seconds: 4000 gives "4 s", 1500 gives "1.500 s".
  if (ms % 1000)
    TextPrintf(*out, "%u.%03u s", ms / 1000, ms % 1000);
  else
    TextPrintf(*out, "%u s", ms / 1000);
}

// Calls are passed as number + 1, so 0 means no call and only the controller is known, as in
// "1:-:-". Any other value is used as an index unchecked and must lie within the context's table.
void PutCall(uint32_t callPlusOne, uint32_t controller) {
  if (!callPlusOne) {
    TextUnsigned(*out, controller);
    TextPuts(*out, ":-:-");
    return;
  }
  const CallRecord& call = x->calls->call[callPlusOne - 1];
  TextUnsigned(*out, call.controller);
  TextChar(*out, ':');
  // Two hex digits for a one-byte call reference, four for any other length, so leading zeros show
  // how long the reference is.
  TextHexLower(*out, call.callReference, call.callReferenceLength == 1 ? 2 : 4);
  TextChar(*out, ':');
  TextPuts(*out, call.origin == kOriginLocal ? "out" : call.origin == kOriginRemote ? "in" : "?");
}

// For the timer codes g.a holds the CallTimer and g.sender is taken as the side that runs it,
// since a timer's value can differ between the sides. The value is looked up now, so the settings
// must be those the finding was raised under.
void PutTimer(const Finding& g) {
  CallTimer timer = static_cast<CallTimer>(g.a);
  TextPuts(*out, TimerRuleOf(timer).name);
  TextPuts(*out, " (");
  PutSeconds(TimerMilliseconds(*x->settings, timer, static_cast<CallRole>(g.sender)));
  TextPuts(*out, ")");
}

void PutTimerStart(const Finding& g) {
  PutMessage(g.messageType);
  TextPuts(*out, " at ");
  // The stamp of the message that started the timer, not g.timeStamp, which belongs to the entry
  // where the expiry was found.
  PutStamp(g.startStamp);
}

void PutCause(uint8_t discriminator, uint8_t value) { PutCauseNamed(*out, discriminator, value); }

// The text of each code (the last column of its row below).
void TextNoAnswer(const Finding& g) {
  PutTimerStart(g);
  TextPuts(*out, " had no answer within ");
  PutTimer(g);
  // Raised just now, the SETUP may still be sent again: nothing is said of it.
  if (g.flags & kFindingResent)
    TextPuts(*out, "; SETUP sent again");
  else if (!x->raisedNow)
    TextPuts(*out, "; not sent again");
}

void TextOverlapStalled(const Finding& g) {
  TextPuts(*out, "after ");
  PutTimerStart(g);
  TextPuts(*out, " no INFO and no next call message within ");
  PutTimer(g);
}

void TextProceedingStalled(const Finding& g) {
  PutTimerStart(g);
  TextPuts(*out, ", then no ALERT, CONN or clearing within ");
  PutTimer(g);
}

void TextNoConnectAck(const Finding& g) {
  PutTimerStart(g);
  TextPuts(*out, " had no CONN_ACK within ");
  PutTimer(g);
}

void TextDisconnectStalled(const Finding& g) {
  PutTimerStart(g);
  if (g.a == kTimerT306) {
    // The network releases by itself once T306 runs out.
    TextPuts(*out, " with in-band information, then no REL from the network within ");
    PutTimer(g);
    return;
  }
  TextPuts(*out, " had no REL or DISC within ");
  PutTimer(g);
}

void TextReleaseStalled(const Finding& g) {
  PutTimerStart(g);
  TextPuts(*out, " had no REL_COM within ");
  PutTimer(g);
  if (g.flags & kFindingResent) TextPuts(*out, "; REL sent again");
}

void TextMissingElement(const Finding& g) {
  PutMessage(g.messageType);
  PutFrom(g.sender);
  TextPuts(*out, " without ");
  PutElement(g.a);
}

void TextElementOrder(const Finding& g) {
  PutMessage(g.messageType);
  PutFrom(g.sender);
  TextPuts(*out, ": ");
  PutElement(g.a);
  TextPuts(*out, g.flags & kFindingRepeated ? " repeated" : " out of ascending order");
}

void TextUnexpectedMessage(const Finding& g) {
  PutMessage(g.messageType);
  PutFrom(g.sender);
  TextChar(*out, ' ');
  if (g.b == kUnexpectedAfterEnd) {
    TextPuts(*out, "after REL_COM");
  } else {
    TextPuts(*out, g.b == kUnexpectedCallInUse ? "for a call reference in use, in state " : "in state ");
    // The state carries the letter of the adapter's side, not the sender's: with the adapter as
    // network, a message from the user in state 10 reads N10. TextStateMismatch uses the sender's
    // letter instead, as STATUS reports the sender's own state.
    PutState(RoleLetter(x->adapterRole), g.a);
  }
}

void TextPeerProtocolError(const Finding& g) {
  PutMessage(g.messageType);
  PutFrom(g.sender);
  TextPuts(*out, " with ");
  PutCause(kDiscriminatorQ931, g.a);
  // g.b is the message being answered, 0 if none. It came from the opposite side, so a STATUS from
  // the user answers a message from the network.
  if (g.b) {
    TextPuts(*out, "; answers ");
    PutMessage(g.b);
    TextPrintf(*out, " from %s", RoleName(g.sender == kRoleUser ? kRoleNetwork : kRoleUser));
  }
}

void TextStateMismatch(const Finding& g) {
  TextPrintf(*out, "STATUS from %s reports ", RoleName(g.sender));
  PutState(RoleLetter(g.sender), g.a);
  TextPuts(*out, ", followed ");
  PutState(RoleLetter(g.sender), g.b);
}

void TextRestart(const Finding& g) {
  PutMessage(g.messageType);
  TextPrintf(*out, " from %s (%s", RoleName(g.sender),
             g.a == 7 ? "all interfaces" : g.a == 6 ? "single interface" : "indicated channels");
  if (g.b) TextPrintf(*out, ", B%u", g.b);
  TextPrintf(*out, "): %u call%s cleared", g.cleared, g.cleared == 1 ? "" : "s");
  // cleared counts all the calls, but clearedCall holds only the first kRestartCallsNamed, so both
  // bounds are needed. With 6 cleared, four are named and ", ..." follows.
  for (uint32_t i = 0; i < g.cleared && i < kRestartCallsNamed; ++i) {
    TextPuts(*out, i ? ", " : " ");
    PutCall(g.clearedCall[i], g.controller);
    // PutCall accepts 0, but this index does not: every entry counted here must name a call.
    const ChannelField& channel = x->calls->call[g.clearedCall[i] - 1].channel;
    if (channel.kind == kChannelB) TextPrintf(*out, " B%u", channel.number);
  }
  if (g.cleared > kRestartCallsNamed) TextPuts(*out, ", ...");
}

void TextLinkDown(const Finding& g) {
  // The adapter's event has no sending side, so g.sender is used only for the frames. Here cleared
  // is the number of active calls.
  if (g.a == kLinkDownByEvent)
    TextPrintf(*out, "LL_RELEASE IND: the adapter's data link was released with %u call%s active", g.cleared,
               g.cleared == 1 ? "" : "s");
  else
    TextPrintf(*out, "%s from %s released the data link with %u call%s active", g.a == 0x0F ? "DM" : "DISC",
               RoleName(g.sender), g.cleared, g.cleared == 1 ? "" : "s");
}

void TextLinkReset(const Finding& g) {
  TextPrintf(*out, "SABME from %s on an established data link", RoleName(g.sender));
}

void TextLinkSetupFailed(const Finding& g) {
  // cleared holds the number of SABMEs sent and g.a the TEI. As N200 counts the repeats only, a
  // full run of attempts is 4 with N200 at 3.
  TextPrintf(*out, "SABME from %s sent %u times from ", RoleName(g.sender), g.cleared);
  PutStamp(g.startStamp);
  TextPrintf(*out, " on without UA: the data link of TEI %u was not set up (N200 %u, T200 ", g.a, kLapdN200);
  PutSeconds(kLapdT200Milliseconds);
  TextPuts(*out, ")");
}

void TextCallFailed(const Finding& g) {
  if (g.sender == kNoRole)
    TextPuts(*out, "cleared");
  else
  {
    TextPuts(*out, "cleared first by ");
    TextPuts(*out, RoleName(g.sender));
  }
  if (!(g.flags & kFindingConnected)) TextPuts(*out, " before it was connected");
  // The flag decides, not a zero in g.a, and ends the text early because class and location mean
  // nothing without a cause.
  if (!(g.flags & kFindingHasCause)) {
    TextPuts(*out, ", without cause");
    return;
  }
  TextPuts(*out, "; ");
  PutCause(g.discriminator, g.a);
  // The class and location are written for Q.931 causes only; under another discriminator the same
  // number has a different meaning.
  if (g.discriminator == kDiscriminatorQ931) {
    TextPuts(*out, " (");
    TextPuts(*out, CauseClassText(g.a));
    // Location 0 is a valid value in Q.931 (the user), so a flag tells whether there was one. A
    // value without a text is left out.
    if (g.flags & kFindingHasLocation) {
      const char* location = LocationText(g.b);
      if (location) {
        TextPuts(*out, "; ");
        TextPuts(*out, location);
      }
    }
    TextPuts(*out, ")");
  }
}

void TextNone(const Finding&) {}

// In the order of FindingCode.
constexpr FindingCodeRow kFindingCodeRows[kFindingCodes] = {
    {"no-answer", kSeverityError, TextNoAnswer},
    {"overlap-stalled", kSeverityWarn, TextOverlapStalled},
    {"proceeding-stalled", kSeverityWarn, TextProceedingStalled},
    {"no-connect-ack", kSeverityWarn, TextNoConnectAck},
    {"disconnect-stalled", kSeverityWarn, TextDisconnectStalled},
    {"release-stalled", kSeverityWarn, TextReleaseStalled},
    {"missing-ie", kSeverityError, TextMissingElement},
    {"ie-order", kSeverityWarn, TextElementOrder},
    {"unexpected-message", kSeverityError, TextUnexpectedMessage},
    {"peer-protocol-error", kSeverityError, TextPeerProtocolError},
    {"state-mismatch", kSeverityWarn, TextStateMismatch},
    {"restart", kSeverityWarn, TextRestart},
    {"link-down", kSeverityError, TextLinkDown},
    {"link-reset", kSeverityWarn, TextLinkReset},
    {"call-failed", kSeverityNote, TextCallFailed},
    {"link-setup-failed", kSeverityError, TextLinkSetupFailed},
};

// Its compose function writes nothing, so callers can run the row of any code without testing it
// first.
constexpr FindingCodeRow kFindingCodeFallback = {"?", kSeverityNote, TextNone};

}  // namespace

// The code is the index into the table, so a code added to FindingCode needs its row at the same
// position, before kFindingCodes.
const FindingCodeRow& FindingCodeOf(uint8_t code) {
  return code < kFindingCodes ? kFindingCodeRows[code] : kFindingCodeFallback;
}

const char* SeverityName(FindingSeverity severity) {
  return severity == kSeverityError ? "error" : severity == kSeverityWarn ? "warn" : "note";
}

void PutFindingCall(TextBuilder& text, const FindingTextContext& context, uint32_t callPlusOne, uint32_t controller) {
  out = &text;
  x = &context;
  PutCall(callPlusOne, controller);
}

void PutFindingText(TextBuilder& text, const FindingTextContext& context, const Finding& g) {
  out = &text;
  x = &context;
  FindingCodeOf(g.code).compose(g);
}

// Sets only the builder, as does PutFindingCause: x still points at the context of an earlier
// call, perhaps gone by now, or is null. PutStamp and PutCause must therefore never read x.
void PutFindingStamp(TextBuilder& text, uint32_t timeStamp) {
  out = &text;
  PutStamp(timeStamp);
}

void PutFindingCause(TextBuilder& text, uint8_t discriminator, uint8_t value) {
  out = &text;
  PutCause(discriminator, value);
}
