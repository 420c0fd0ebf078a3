// The reader of a Cause element: its fields, read once for the printed decode
// and for the fact readers.
#pragma once

#include <cstdint>

#include "common/byte_view.h"

struct CauseField {
  bool hasValue = false;
  uint8_t value = 0;          // 7 bits
  bool hasLocation = false;   // Q.931 layout: octet 3
  uint8_t coding = 0;         // coding standard, bits 6-5 of octet 3
  uint8_t location = 0;       // bits 3-0 of octet 3
  bool hasRecommendation = false;  // octet 3a
  uint8_t recommendation = 0;
  ByteView diagnostics;       // the octets after the cause value
};

// `contents`: the element's content octets. 1TR6 carries the value in the
// first octet (an empty element is value 0); every other discriminator the
// Q.931 layout, where the value follows the octet that ends the location
// group (octet 3 or 3a, bit 7 set). Without that octet, or without an octet
// after it, the element has no value.
void ReadCauseField(uint8_t discriminator, ByteView contents, CauseField* cause);

// Whether a cause value means normal clearing under the discriminator: 16 in
// Q.931, the empty cause (value 0) in 1TR6.
bool IsNormalClearing(uint8_t discriminator, uint8_t value);

// The text of a Q.931 cause value's class (bits 7-5): "Normal event" ... "Interworking".
const char* CauseClassText(uint8_t value);
