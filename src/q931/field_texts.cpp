/*
 * Gives the texts of coding standard and location codes, with nullptr as the fallback for a code
 * without one.
 */
#include "q931/field_texts.h"

#include "common/name_table.h"

namespace {

// The position in the array is the code, so the order must not change.
constexpr const char* kCodingStandards[] = {"ITU-T standardized coding", "ISO/IEC standard", "National standard",
                                            "Standard defined for the network"};

// Codes 6, 8 and 9 have no entry, so each text carries its code instead of relying on its
// position.
constexpr CodeName kLocations[] = {
    {0, "User (U)"},
    {1, "Private network serving the local user (LPN)"},
    {2, "Public network serving the local user (LN)"},
    {3, "Transit network (TN)"},
    {4, "Public network serving the remote user (RLN)"},
    {5, "Private network serving the remote user (RPN)"},
    {7, "International network (INTL)"},
    {10, "Network beyond interworking point (BI)"},
};

}  // namespace

const char* CodingStandardText(uint32_t coding) { return NameAt(kCodingStandards, coding, nullptr); }
const char* LocationText(uint32_t location) { return NameOf(kLocations, location, nullptr); }
