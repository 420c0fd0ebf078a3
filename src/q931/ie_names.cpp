#include "q931/ie_names.h"

#include "common/name_table.h"

namespace {

// Single-octet elements are keyed by the octet masked with 0xF1, so the low
// bit of a value-carrying octet stays in the key (0xB1 is not "Congestion level").
constexpr CodeName kElementNames[] = {
    {0x00A1, "Sending complete"},
    {0x00A0, "MORE"},
    {0x00B0, "Congestion level"},
    {0x00D0, "Repeat indicator"},
    {0x0000, "SMSG"},
    {0x0004, "Bearer Capability"},
    {0x0008, "Cause"},
    {0x000C, "Connected Address"},
    {0x0010, "Call Identity"},
    {0x0014, "Call State"},
    {0x0018, "Channel Id"},
    {0x001A, "Advice of Charge"},
    {0x001C, "Facility"},
    {0x001E, "Progress Indicator"},
    {0x0020, "NSF"},
    {0x0027, "Notify Indicator"},
    {0x0028, "Display"},
    {0x0029, "Date"},
    {0x002C, "Key "},
    {0x0034, "Signal"},
    {0x003A, "SPID"},
    {0x003B, "Endpoint Id"},
    {0x004C, "Connected Number"},
    {0x006C, "Calling Party Number"},
    {0x006D, "Calling Party Subaddress"},
    {0x0070, "Called Party Number"},
    {0x0071, "Called Party Subaddress"},
    {0x0074, "Redirecting Number"},
    {0x0076, "Redirection Number"},
    {0x0078, "TNET"},
    {0x0079, "Restart Indicator"},
    {0x007C, "LLC"},
    {0x007D, "HLC"},
    {0x007E, "User User Info"},
    {0x007F, "ESC"},
    {0x051A, "Advice of Charge"},
    {0x061A, "Advice of Charge"},
    {0x0601, "Service Indicator"},
    {0x0602, "Charging Info"},
    {0x0603, "Date"},
    {0x0607, "Called Party State"},
};
static_assert(sizeof kElementNames / sizeof kElementNames[0] == 41);

}  // namespace

const char* InformationElementName(uint16_t key) { return NameOf(kElementNames, key, nullptr); }
