#include "q931/element_table.h"

#include "common/hex_dump.h"
#include "common/trace_settings.h"
#include "facility/facility_decoder.h"
#include "q931/ie_cause.h"
#include "q931/ie_contents.h"
#include "q931/ie_number.h"
#include "q931/q931_codes.h"

namespace {

void PrintHex(TextOut& out, const ElementContents& e) { HexRun(out, e.contents, HexCase::kLower); }
void PrintText(TextOut& out, const ElementContents& e) { PrintQuotedText(out, e.contents); }
void PrintCause(TextOut& out, const ElementContents& e) { DecodeCauseContents(out, e.discriminator, e.contents); }
void PrintNumber(TextOut& out, const ElementContents& e) { DecodeNumberContents(out, e.contents); }

void PrintFacility(TextOut& out, const ElementContents& e) {
  HexRun(out, e.contents, HexCase::kLower);
  // The view ends with the element, so the facility decoder cannot read past
  // it, and its length octet agrees with the view.
  if (traceSettings.facilityTrace) DecodeFacility(out, SubView(e.element, 0, 1u + e.contents.size));
}

// Single-octet elements are keyed by the octet masked with 0xF1, so the low
// bit of a value-carrying octet stays in the key (0xB1 is not "Congestion level").
constexpr ElementRow kElementRows[] = {
    {kElementSendingComplete, "Sending complete", PrintHex},
    {kElementMoreData, "MORE", PrintHex},
    {kElementCongestionLevel, "Congestion level", PrintHex},
    {kElementRepeatIndicator, "Repeat indicator", PrintHex},
    {kElementSegmentedMessage, "SMSG", PrintHex},
    {kElementBearerCapability, "Bearer Capability", PrintHex},
    {kElementCause, "Cause", PrintCause},
    {kElementConnectedAddress, "Connected Address", PrintNumber},
    {kElementCallIdentity, "Call Identity", PrintHex},
    {kElementCallState, "Call State", PrintHex},
    {kElementChannelId, "Channel Id", PrintHex},
    {kElementAdviceOfCharge, "Advice of Charge", PrintHex},
    {kElementFacility, "Facility", PrintFacility},
    {kElementProgressIndicator, "Progress Indicator", PrintHex},
    {kElementNetworkFacilities, "NSF", PrintHex},
    {kElementNotifyIndicator, "Notify Indicator", PrintHex},
    {kElementDisplay, "Display", PrintHex},
    {kElementDateTime, "Date", PrintHex},
    {kElementKeypad, "Key ", PrintText},
    {kElementSignal, "Signal", PrintHex},
    {kElementSpid, "SPID", PrintHex},
    {kElementEndpointId, "Endpoint Id", PrintHex},
    {kElementConnectedNumber, "Connected Number", PrintHex},
    {kElementCallingNumber, "Calling Party Number", PrintNumber},
    {kElementCallingSubaddress, "Calling Party Subaddress", PrintNumber},
    {kElementCalledNumber, "Called Party Number", PrintNumber},
    {kElementCalledSubaddress, "Called Party Subaddress", PrintNumber},
    {kElementRedirectingNumber, "Redirecting Number", PrintHex},
    {kElementRedirectionNumber, "Redirection Number", PrintHex},
    {kElementTransitNetwork, "TNET", PrintHex},
    {kElementRestartIndicator, "Restart Indicator", PrintHex},
    {kElementLowLayerCompatibility, "LLC", PrintHex},
    {kElementHighLayerCompatibility, "HLC", PrintHex},
    {kElementUserUser, "User User Info", PrintHex},
    {kElementEscape, "ESC", PrintHex},
    {kElementAdviceOfCharge5, "Advice of Charge", PrintHex},
    {kElementAdviceOfCharge6, "Advice of Charge", PrintHex},
    {kElementServiceIndicator, "Service Indicator", PrintHex},
    {kElementChargingInfo, "Charging Info", PrintHex},
    {kElementDate6, "Date", PrintText},
    {kElementCalledPartyState, "Called Party State", PrintHex},
};
constexpr uint32_t kElementRowCount = sizeof kElementRows / sizeof kElementRows[0];
static_assert(kElementRowCount == 41);

// Row numbers by key, so that the lookup for every element is one read.
constexpr uint32_t kCodesets = 8;
constexpr uint8_t kNoRow = 0xFF;
struct ElementIndex {
  uint8_t row[kCodesets * 256];
};

constexpr ElementIndex MakeElementIndex() {
  ElementIndex index{};
  for (uint8_t& r : index.row) r = kNoRow;
  for (uint32_t i = 0; i < kElementRowCount; ++i) index.row[kElementRows[i].key] = static_cast<uint8_t>(i);
  return index;
}

constexpr ElementIndex kElementIndex = MakeElementIndex();

constexpr bool KeysUnique() {
  for (uint32_t i = 0; i < kElementRowCount; ++i)
    if (kElementRows[i].key >= kCodesets * 256 || kElementIndex.row[kElementRows[i].key] != i) return false;
  return true;
}
static_assert(KeysUnique(), "one row per key, codesets 0 to 7");

}  // namespace

const ElementRow* FindElementRow(uint16_t key) {
  if (key >= kCodesets * 256) return nullptr;
  uint8_t row = kElementIndex.row[key];
  return row == kNoRow ? nullptr : &kElementRows[row];
}

void PrintElementHex(TextOut& out, const ElementContents& element) { PrintHex(out, element); }
