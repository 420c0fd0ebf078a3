/*
 * Maps an element key of codeset * 256 + identifier to the text printed for it. The table is
 * constant data, so a lookup needs no setup and no state. A key without a row gives nullptr, and
 * PrintElementName in ie_walker.cpp then prints the codeset and identifier in hex instead.
 */
#include "q931/ie_names.h"

#include "common/name_table.h"
#include "q931/q931_codes.h"

namespace {

// Single-octet elements are keyed by the octet masked with 0xF1, so the low
// bit of a value-carrying octet stays in the key (0xB1 is not "Congestion level").
constexpr CodeName kElementNames[] = {
    {kElementSendingComplete, "Sending complete"},
    {kElementMoreData, "MORE"},
    {kElementCongestionLevel, "Congestion level"},
    {kElementRepeatIndicator, "Repeat indicator"},
    {kElementSegmentedMessage, "SMSG"},
    {kElementBearerCapability, "Bearer Capability"},
    {kElementCause, "Cause"},
    {kElementConnectedAddress, "Connected Address"},
    {kElementCallIdentity, "Call Identity"},
    {kElementCallState, "Call State"},
    {kElementChannelId, "Channel Id"},
    {kElementAdviceOfCharge, "Advice of Charge"},
    {kElementFacility, "Facility"},
    {kElementProgressIndicator, "Progress Indicator"},
    {kElementNetworkFacilities, "NSF"},
    {kElementNotifyIndicator, "Notify Indicator"},
    {kElementDisplay, "Display"},
    {kElementDateTime, "Date"},
    {kElementKeypad, "Key "},
    {kElementSignal, "Signal"},
    {kElementSpid, "SPID"},
    {kElementEndpointId, "Endpoint Id"},
    {kElementConnectedNumber, "Connected Number"},
    {kElementCallingNumber, "Calling Party Number"},
    {kElementCallingSubaddress, "Calling Party Subaddress"},
    {kElementCalledNumber, "Called Party Number"},
    {kElementCalledSubaddress, "Called Party Subaddress"},
    {kElementRedirectingNumber, "Redirecting Number"},
    {kElementRedirectionNumber, "Redirection Number"},
    {kElementTransitNetwork, "TNET"},
    {kElementRestartIndicator, "Restart Indicator"},
    {kElementLowLayerCompatibility, "LLC"},
    {kElementHighLayerCompatibility, "HLC"},
    {kElementUserUser, "User User Info"},
    {kElementEscape, "ESC"},
    {kElementAdviceOfCharge5, "Advice of Charge"},
    {kElementAdviceOfCharge6, "Advice of Charge"},
    {kElementServiceIndicator, "Service Indicator"},
    {kElementChargingInfo, "Charging Info"},
    {kElementDate6, "Date"},
    {kElementCalledPartyState, "Called Party State"},
};
// A row added or removed without changing this count stops the build.
static_assert(sizeof kElementNames / sizeof kElementNames[0] == 41);

}  // namespace

// The codeset is part of the match: codeset 6 with identifier 0x03 gives key 0x0603 and "Date",
// while 0x03 in codeset 0 gives 0x0003, which has no row. The text does not lead back to a key,
// since 0x001A, 0x051A and 0x061A share "Advice of Charge".
const char* InformationElementName(uint16_t key) { return NameOf(kElementNames, key, nullptr); }
