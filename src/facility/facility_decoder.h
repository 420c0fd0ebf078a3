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
