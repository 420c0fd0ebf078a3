/*
 * Splits the octets of a Cause element into a CauseField and tells which cause value stands for
 * normal clearing, with the discriminator choosing the layout in both.
 */
#include "q931/cause_reader.h"

#include "q931/q931_codes.h"

namespace {
constexpr uint8_t kExtensionBit = 0x80;
constexpr uint8_t kNormalClearingQ931 = 16;
constexpr uint8_t kNormalClearing1tr6 = 0;
}  // namespace

void ReadCauseField(uint8_t discriminator, ByteView contents, CauseField* cause) {
  *cause = CauseField{};
  if (discriminator == kDiscriminator1tr6) {
    cause->hasValue = true;
    cause->value = U8Or(contents, 0, 0) & 0x7F;
    cause->diagnostics = SubView(contents, 1, contents.size);
    return;
  }
  uint8_t octet3;
  if (!ReadU8(contents, 0, &octet3)) return;
  cause->hasLocation = true;
  cause->coding = (octet3 >> 5) & 0x03;
  cause->location = octet3 & 0x0F;
  // With 00 80 91, octet 0 lacks bit 7, octet 1 ends the group as recommendation 0, and the value
  // is 0x11, 17.
  for (uint32_t i = 0; i < contents.size; ++i) {
    if (!(U8Or(contents, i) & kExtensionBit)) continue;
    if (i == 1) {
      cause->hasRecommendation = true;
      cause->recommendation = U8Or(contents, 1) & 0x7F;
    }
    uint8_t value;
    if (ReadU8(contents, i + 1, &value)) {
      cause->hasValue = true;
      cause->value = value & 0x7F;
      cause->diagnostics = SubView(contents, i + 2, contents.size);
    }
    // The first octet with bit 7 ends the search even when no value follows it.
    return;
  }
}

bool IsNormalClearing(uint8_t discriminator, uint8_t value) {
  if (discriminator == kDiscriminator1tr6) return value == kNormalClearing1tr6;
  return value == kNormalClearingQ931;
}
