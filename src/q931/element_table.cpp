/*
 * Maps an information element's key to its name, its one-line printer and its field printer. The
 * rows sit in one table, and an index built from them at compile time turns a key into a row
 * number without a search. FindElementRow and FindElementFields both go through that index but
 * treat a row without a name differently. Static checks stop the build when two rows share a key
 * or a key lies outside the index. To add an element, add a row and raise the expected row count.
 */
#include "q931/element_table.h"

#include "common/hex_dump.h"
#include "common/trace_settings.h"
#include "facility/facility_decoder.h"
#include "q931/element_fields.h"
#include "q931/ie_cause.h"
#include "q931/ie_contents.h"
#include "q931/ie_number.h"
#include "q931/q931_codes.h"

namespace {

void PrintHex(TextOut& out, const ElementContents& e) { HexRun(out, e.contents, HexCase::kLower); }
void PrintText(TextOut& out, const ElementContents& e) { PrintQuotedText(out, e.contents); }
// The discriminator goes along because the place of the cause value in the contents depends on it.
void PrintCause(TextOut& out, const ElementContents& e) { DecodeCauseContents(out, e.discriminator, e.contents); }
void PrintNumber(TextOut& out, const ElementContents& e) { DecodeNumberContents(out, e.contents); }

// The hex always comes first; the decoded facility follows only when its trace is switched on.
void PrintFacility(TextOut& out, const ElementContents& e) {
  HexRun(out, e.contents, HexCase::kLower);
  // The view ends with the element, so the facility decoder cannot read past
  // it, and its length octet agrees with the view.
  if (traceSettings.facilityTrace) DecodeFacility(out, SubView(e.element, 0, 1u + e.contents.size));
}

// Single-octet elements are keyed by the octet masked with 0xF1, so the low
// bit of a value-carrying octet stays in the key (0xB1 is not "Congestion level").
constexpr ElementRow kElementRows[] = {
    {kElementSendingComplete, "Sending complete", PrintHex, SendingCompleteFields},
    {kElementMoreData, "MORE", PrintHex, nullptr},
    {kElementCongestionLevel, "Congestion level", PrintHex, CongestionFields},
    {kElementCongestionLevelOdd, "", PrintHex, CongestionFields},  // no name: the line stays 0/b1
    {kElementRepeatIndicator, "Repeat indicator", PrintHex, RepeatFields},
    {kElementSegmentedMessage, "SMSG", PrintHex, nullptr},
    {kElementBearerCapability, "Bearer Capability", PrintHex, BearerCapabilityFields},
    {kElementCause, "Cause", PrintCause, CauseFields},
    {kElementConnectedAddress, "Connected Address", PrintNumber, ConnectedAddressFields},
    {kElementCallIdentity, "Call Identity", PrintHex, nullptr},
    {kElementCallState, "Call State", PrintHex, CallStateFields},
    {kElementChannelId, "Channel Id", PrintHex, ChannelIdFields},
    {kElementAdviceOfCharge, "Advice of Charge", PrintHex, nullptr},
    {kElementFacility, "Facility", PrintFacility, FacilityFields},
    {kElementProgressIndicator, "Progress Indicator", PrintHex, ProgressFields},
    {kElementNetworkFacilities, "NSF", PrintHex, nullptr},
    {kElementNotifyIndicator, "Notify Indicator", PrintHex, NotifyFields},
    {kElementDisplay, "Display", PrintHex, DisplayFields},
    {kElementDateTime, "Date", PrintHex, DateTimeFields},
    {kElementKeypad, "Key ", PrintText, KeypadFields},
    {kElementSignal, "Signal", PrintHex, SignalFields},
    {kElementSpid, "SPID", PrintHex, nullptr},
    {kElementEndpointId, "Endpoint Id", PrintHex, nullptr},
    {kElementConnectedNumber, "Connected Number", PrintHex, ConnectedNumberFields},
    {kElementConnectedSubaddress, "", PrintHex, SubaddressFields},  // no name: shown as 0/4d
    {kElementCallingNumber, "Calling Party Number", PrintNumber, CallingNumberFields},
    {kElementCallingSubaddress, "Calling Party Subaddress", PrintNumber, SubaddressFields},
    {kElementCalledNumber, "Called Party Number", PrintNumber, CalledNumberFields},
    {kElementCalledSubaddress, "Called Party Subaddress", PrintNumber, SubaddressFields},
    {kElementRedirectingNumber, "Redirecting Number", PrintHex, RedirectingNumberFields},
    {kElementRedirectionNumber, "Redirection Number", PrintHex, RedirectionNumberFields},
    {kElementTransitNetwork, "TNET", PrintHex, nullptr},
    {kElementRestartIndicator, "Restart Indicator", PrintHex, RestartFields},
    {kElementLowLayerCompatibility, "LLC", PrintHex, LowLayerCompatibilityFields},
    {kElementHighLayerCompatibility, "HLC", PrintHex, HighLayerCompatibilityFields},
    {kElementUserUser, "User User Info", PrintHex, UserUserFields},
    {kElementEscape, "ESC", PrintHex, nullptr},
    {kElementAdviceOfCharge5, "Advice of Charge", PrintHex, nullptr},
    {kElementAdviceOfCharge6, "Advice of Charge", PrintHex, nullptr},
    {kElementServiceIndicator, "Service Indicator", PrintHex, ServiceIndicatorFields},
    {kElementChargingInfo, "Charging Info", PrintHex, ChargingInfoFields},
    {kElementDate6, "Date", PrintText, Tr6DateFields},
    {kElementCalledPartyState, "Called Party State", PrintHex, CalledPartyStateFields},
};
constexpr uint32_t kElementRowCount = sizeof kElementRows / sizeof kElementRows[0];
// The two rows left out of the named count are those with an empty name.
static_assert(kElementRowCount == 43);  // 41 named

// Row numbers by key, so that the lookup for every element is one read.
constexpr uint32_t kCodesets = 8;
// Row numbers are stored in one octet and this one is taken, so the table can grow to 255 rows at
// most.
constexpr uint8_t kNoRow = 0xFF;
// One octet for each possible key, 2048 in all, whether or not a row uses it.
struct ElementIndex {
  uint8_t row[kCodesets * 256];
};

constexpr ElementIndex MakeElementIndex() {
  ElementIndex index{};
  // This has to come before the rows are entered, since a zero left in place would point to row 0,
  // "Sending complete".
  for (uint8_t& r : index.row) r = kNoRow;
  // When two rows have the same key, the later one overwrites the earlier, which is what
  // KeysUnique looks for.
  for (uint32_t i = 0; i < kElementRowCount; ++i) index.row[kElementRows[i].key] = static_cast<uint8_t>(i);
  return index;
}

constexpr ElementIndex kElementIndex = MakeElementIndex();

// Checks that each row finds itself through the index. If rows 4 and 9 shared a key, the entry
// would hold 9 and the test would fail at row 4. The range is tested first so that the index is
// not read past its end.
constexpr bool KeysUnique() {
  for (uint32_t i = 0; i < kElementRowCount; ++i)
    if (kElementRows[i].key >= kCodesets * 256 || kElementIndex.row[kElementRows[i].key] != i) return false;
  return true;
}
static_assert(KeysUnique(), "one row per key, codesets 0 to 7");

}  // namespace

// Returns nullptr for a key out of range, for one without a row and for a row with an empty name,
// so a caller can read the name of any row it gets.
const ElementRow* FindElementRow(uint16_t key) {
  if (key >= kCodesets * 256) return nullptr;
  uint8_t row = kElementIndex.row[key];
  return row == kNoRow || kElementRows[row].name.empty() ? nullptr : &kElementRows[row];
}

// Unlike FindElementRow, this ignores the name, so the unnamed Connected Subaddress still gets its
// field lines. The result is nullptr for an unknown key and also for a known element without a
// field printer, such as "MORE", so nullptr does not mean that the element is unknown.
ElementFieldPrinter FindElementFields(uint16_t key) {
  if (key >= kCodesets * 256) return nullptr;
  uint8_t row = kElementIndex.row[key];
  return row == kNoRow ? nullptr : kElementRows[row].fields;
}

// Makes the table's plain hex printer, which is local to this namespace, available to other code.
void PrintElementHex(TextOut& out, const ElementContents& element) { PrintHex(out, element); }
