// The reader of a number element: its fields (calling, called, connected,
// redirecting numbers, subaddresses, 1TR6's connected address), read once for
// the printed decode and for the fact readers.
#pragma once

#include <cstdint>

#include "common/byte_view.h"

struct NumberField {
  // The octets of type, plan, presentation and screening: they end with the
  // first octet that has bit 7 set. Without such an octet every content
  // octet is leading and there are no digits.
  ByteView leading;
  ByteView digits;            // the rest, as they stand
  bool hasType = false;       // octet 3 is present
  uint8_t type = 0;           // type of number, bits 6-4 of octet 3
  uint8_t plan = 0;           // numbering plan, bits 3-0 of octet 3
  bool hasPresentation = false;  // octet 3a is present
  uint8_t presentation = 0;   // bits 6-5 of octet 3a
  uint8_t screening = 0;      // bits 1-0 of octet 3a
  bool hasReason = false;     // octet 3b (redirecting numbers) is present
  uint8_t reason = 0;         // reason for redirection, bits 3-0 of octet 3b
};

void ReadNumberField(ByteView contents, NumberField* number);
