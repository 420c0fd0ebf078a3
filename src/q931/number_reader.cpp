/*
 * Splits a number's contents after the first octet with bit 7 set, then decodes up to three
 * leading octets, stopping once one closes the group or the contents end.
 */
#include "q931/number_reader.h"

namespace {
constexpr uint8_t kExtensionBit = 0x80;
}  // namespace

void ReadNumberField(ByteView contents, NumberField* number) {
  *number = NumberField{};
  uint32_t leading = contents.size;
  for (uint32_t i = 0; i < contents.size; ++i) {
    if (U8Or(contents, i) & kExtensionBit) {
      leading = i + 1;
      break;
    }
  }
  number->leading = SubView(contents, 0, leading);
  number->digits = SubView(contents, leading, contents.size - leading);
  uint8_t octet3, octet3a;
  if (!ReadU8(contents, 0, &octet3)) return;
  number->hasType = true;
  number->type = (octet3 >> 4) & 0x07;
  number->plan = octet3 & 0x0F;
  // Bit 7 is tested first because the octet after a closing one is already a digit: in A1 31, 0x31
  // is "1", not octet 3a.
  if (octet3 & kExtensionBit || !ReadU8(contents, 1, &octet3a)) return;
  number->hasPresentation = true;
  number->presentation = (octet3a >> 5) & 0x03;
  number->screening = octet3a & 0x03;
  uint8_t octet3b;
  if (octet3a & kExtensionBit || !ReadU8(contents, 2, &octet3b)) return;
  number->hasReason = true;
  number->reason = octet3b & 0x0F;
}
