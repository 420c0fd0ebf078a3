// The elements of one or two code octets: progress and notification
// indicators, call state, restart indicator, signal, congestion level and
// repeat indicator.
#include "common/name_table.h"
#include "q931/call_rules.h"
#include "q931/element_fields.h"
#include "q931/field_texts.h"
#include "q931/q931_fields.h"

namespace {

// Codes without a row, such as 6 and 7, get a null text; ProgressFields still writes their number.
constexpr CodeName kProgressDescriptions[] = {
    {1, "Call is not end-to-end ISDN; further call progress information may be available in-band"},
    {2, "Destination address is non-ISDN"},
    {3, "Origination address is non-ISDN"},
    {4, "Call has returned to the ISDN"},
    {5, "Interworking has occurred and has resulted in a telecommunication service change"},
    {8, "In-band information or an appropriate pattern is now available"},
};
// Compared after the top bit is masked off, so codes here must stay below 0x80: an octet 0xF1
// finds 0x71, "Call is a waiting call".
constexpr CodeName kNotifications[] = {
    {0x00, "User suspended"},          {0x01, "User resumed"},          {0x02, "Bearer service change"},
    {0x40, "Discriminator for extension to ASN.1 encoded component"}, {0x42, "Call completion delay"},
    {0x60, "Conference established"},  {0x61, "Conference disconnected"}, {0x62, "Other party added"},
    {0x63, "Isolated"},                {0x64, "Reattached"},            {0x65, "Other party isolated"},
    {0x66, "Other party reattached"},  {0x67, "Other party split"},     {0x68, "Other party disconnected"},
    {0x69, "Conference floating"},     {0x71, "Call is a waiting call"}, {0x79, "Remote hold"},
    {0x7A, "Remote retrieval"},        {0x7B, "Call is diverting"},
};
// The call states are named by their rows in call_rules.cpp; these are the
// states of the global call reference (Rest 1 and Rest 2; Rest 0 is 0).
constexpr CodeName kGlobalCallStates[] = {{61, "Restart request"}, {62, "Restart"}};
// RestartFields looks up three bits, so a row above 7 could never match.
constexpr CodeName kRestartClasses[] = {{0, "Indicated channels"}, {6, "Single interface"}, {7, "All interfaces"}};
// Compared with the whole octet; 0x4F is therefore a different signal from 0x47 and not a variant
// of it.
constexpr CodeName kSignals[] = {
    {0x00, "Dial tone on"},     {0x01, "Ring back tone on"}, {0x02, "Intercept tone on"},
    {0x03, "Network congestion tone on"}, {0x04, "Busy tone on"}, {0x05, "Confirm tone on"},
    {0x06, "Answer tone on"},   {0x07, "Call waiting tone on"}, {0x08, "Off-hook warning tone on"},
    {0x09, "Preemption tone on"}, {0x3F, "Tones off"},       {0x40, "Alerting on - pattern 0"},
    {0x41, "Alerting on - pattern 1"}, {0x42, "Alerting on - pattern 2"}, {0x43, "Alerting on - pattern 3"},
    {0x44, "Alerting on - pattern 4"}, {0x45, "Alerting on - pattern 5"}, {0x46, "Alerting on - pattern 6"},
    {0x47, "Alerting on - pattern 7"}, {0x4F, "Alerting off"},
};
constexpr CodeName kCongestionLevels[] = {{0, "Receiver ready"}, {15, "Receiver not ready"}};
constexpr CodeName kRepeatIndications[] = {{2, "Prioritized list for selecting one possibility"}};

}  // namespace

// The first octet holds coding standard and location, the second the description. For 82 88 this
// gives coding 0, location 2 and description 8, in-band information. If the second octet is
// missing, the first two fields are already written and the truncation mark follows them.
void ProgressFields(const FieldOut& out, const ElementContents& e) {
  uint8_t octet3, octet4;
  if (!ReadU8(e.contents, 0, &octet3)) {
    FieldTruncated(out);
    return;
  }
  // The top bit is the extension bit, so the coding standard sits in the two bits below it, hence
  // a shift by 5.
  uint8_t coding = (octet3 >> 5) & 0x03;
  FieldCode(out, kFieldCodingStandard, coding, CodingStandardText(coding));
  // In hex form here, while the cause's location has the decimal form under its own key.
  FieldCode(out, kFieldProgressLocation, octet3 & 0x0F, LocationText(octet3 & 0x0F));
  if (!ReadU8(e.contents, 1, &octet4)) {
    FieldTruncated(out);
    return;
  }
  FieldCode(out, kFieldProgressDescription, octet4 & 0x7F, NameOf(kProgressDescriptions, octet4 & 0x7F, nullptr));
}

// One octet of contents is read, and any further octets are ignored. Empty contents give just the
// truncation mark.
void NotifyFields(const FieldOut& out, const ElementContents& e) {
  uint8_t octet3;
  if (!ReadU8(e.contents, 0, &octet3)) {
    FieldTruncated(out);
    return;
  }
  FieldCode(out, kFieldNotification, octet3 & 0x7F, NameOf(kNotifications, octet3 & 0x7F, nullptr));
}

void CallStateFields(const FieldOut& out, const ElementContents& e) {
  uint8_t octet3;
  if (!ReadU8(e.contents, 0, &octet3)) {
    FieldTruncated(out);
    return;
  }
  // This octet has no extension bit: the coding standard takes the top two bits and the state the
  // other six. The shift is therefore 6, not 5 as in ProgressFields.
  uint8_t coding = (octet3 >> 6) & 0x03;
  FieldCode(out, kFieldCodingStandard, coding, CodingStandardText(coding));
  uint8_t state = octet3 & 0x3F;
  const char* name = KnownCallStateName(state);
  // The call states' own names come first, and the global table is asked when there is none. An
  // octet 3D has coding 0 and state 61, which becomes "Restart request" if no call state has that
  // number.
  FieldCode(out, kFieldCallState, state, name ? name : NameOf(kGlobalCallStates, state, nullptr));
}

// An octet 87 gives 7, "All interfaces"; the five upper bits are dropped without a trace in the
// output.
void RestartFields(const FieldOut& out, const ElementContents& e) {
  uint8_t octet3;
  if (!ReadU8(e.contents, 0, &octet3)) {
    FieldTruncated(out);
    return;
  }
  FieldCode(out, kFieldRestartClass, octet3 & 0x07, NameOf(kRestartClasses, octet3 & 0x07, nullptr));
}

void SignalFields(const FieldOut& out, const ElementContents& e) {
  uint8_t octet3;
  if (!ReadU8(e.contents, 0, &octet3)) {
    FieldTruncated(out);
    return;
  }
  // An octet without a row is still written as a number, with a null text.
  FieldCode(out, kFieldSignal, octet3, NameOf(kSignals, octet3, nullptr));
}

// Single-octet elements: the value in the low four bits of the octet.
void CongestionFields(const FieldOut& out, const ElementContents& e) {
  // Reads `e.octet` and not the contents, since the value sits in the element's own octet; so
  // there is no truncation case. An octet BF gives 15, "Receiver not ready".
  FieldCode(out, kFieldCongestion, e.octet & 0x0F, NameOf(kCongestionLevels, e.octet & 0x0F, nullptr));
}

// A mark with no value of its own.
void SendingCompleteFields(const FieldOut& out, const ElementContents&) { FieldPresent(out, kFieldSendingComplete); }

// Taken from the element's octet as in CongestionFields: D2 gives 2, the prioritized list, and any
// other value appears without a text.
void RepeatFields(const FieldOut& out, const ElementContents& e) {
  FieldCode(out, kFieldRepeat, e.octet & 0x0F, NameOf(kRepeatIndications, e.octet & 0x0F, nullptr));
}
