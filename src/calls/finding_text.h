// The text of a finding of the call follower (expert_follower.h) and its
// call as CTRL:CR:DIR: what vorn-decode --expert lists, puts into the trace
// and the ladder, and what vorn --expert prints when a finding is raised.
#pragma once

#include <cstdint>

#include "calls/call_table.h"
#include "common/text_out.h"
#include "calls/expert_follower.h"

// One row per finding code: its name (--expert's lists and JSON), its
// severity (a finding may be raised lower where it tells of less), and the
// composer of its text (which PutFindingText calls).
struct FindingCodeRow {
  const char* name;
  FindingSeverity severity;
  void (*compose)(const Finding& g);
};

// The code's row; a row named "?" with no text for a code without one.
const FindingCodeRow& FindingCodeOf(uint8_t code);
const char* SeverityName(FindingSeverity severity);

struct FindingTextContext {
  const CallTable* calls = nullptr;          // the table the findings' calls are in
  const ExpertSettings* settings = nullptr;  // the timers' values
  CallRole adapterRole = kRoleUser;          // the side whose call states are named
  // Printed as it is raised: what may still follow (a SETUP sent again) is
  // not known yet and not said.
  bool raisedNow = false;
};

// "CTRL:CR:DIR" ("1:02:out"); "CTRL:-:-" for a finding of no call.
void PutFindingCall(TextBuilder& text, const FindingTextContext& context, uint32_t callPlusOne, uint32_t controller);
// The finding's short text.
void PutFindingText(TextBuilder& text, const FindingTextContext& context, const Finding& g);
// An adapter time stamp as the line prefix writes it ("0:0012:345").
void PutFindingStamp(TextBuilder& text, uint32_t timeStamp);
// "cause 17 User busy" (the cause's text where the table has one).
void PutFindingCause(TextBuilder& text, uint8_t discriminator, uint8_t value);
