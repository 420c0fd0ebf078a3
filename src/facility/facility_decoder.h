// Facility information elements: BER and ROSE decoding.
#pragma once

#include "common/byte_view.h"
#include "common/text_out.h"

// Elements nested deeper than this are left out of the element table.
constexpr uint32_t kFacilityMaxDepth = 10;

// `element` starts at the length octet of a Facility information element and
// ends where the message ends: the decoder finds the element's end from the
// length octet and reads nothing past the view. An empty view prints nothing.
void DecodeFacility(TextOut& out, ByteView element);

// The element table of the contents DecodeFacility parsed last, when those
// were exactly `data` (the octets after the profile) and the parse kept at
// least the first component; otherwise nullptr. Spares the field decode a
// second parse of the element just printed.
struct BerElementTable;
const BerElementTable* ParsedFacilityTable(ByteView data);
