// Facility information elements: BER and ROSE decoding.
#pragma once

#include "common/byte_view.h"
#include "common/text_out.h"
#include "facility/rose_components.h"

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

// The header of the Invoke or ReturnResult component at entry `at` of that
// table as DecodeFacility read it under the profile, or nullptr: the result
// of ReadInvokeHeader or ReadResultHeader and where it left the cursor.
struct ReadComponentHeader {
  uint32_t at = 0;
  uint8_t profile = 0;
  int result = 0;
  uint32_t after = 0;
  RoseHeader header;
};
const ReadComponentHeader* ParsedComponentHeader(const BerElementTable* table, uint32_t at, uint8_t profile);
