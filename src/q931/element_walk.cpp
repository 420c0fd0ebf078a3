#include "q931/element_walk.h"

#include "q931/q931_codes.h"

namespace {
constexpr uint8_t kShiftJustSeen = 0x80;  // the next element uses the shifted codeset
constexpr uint8_t kLockedCodeset = kShiftCodesetMask;
}  // namespace

bool NextElement(ElementWalk& walk, ElementStep* step) {
  const ByteView message = walk.message;
  const uint32_t p = walk.position;
  if (p >= message.size) return false;
  *step = ElementStep{};
  uint8_t octet = U8Or(message, p);
  bool singleOctet = (octet & kSingleOctetElement) != 0;
  step->octet = octet;
  step->identifier = singleOctet ? static_cast<uint8_t>(octet & kSingleOctetKeyMask) : octet;
  // A length octet at or past the end makes the element too long for the message.
  uint8_t contentLength = 0;
  bool lengthPresent = singleOctet || ReadU8(message, p + 1, &contentLength);
  uint32_t size = singleOctet ? 1u : contentLength + 2u;

  if (walk.shift & kShiftJustSeen)
    walk.shift &= static_cast<uint8_t>(~kShiftJustSeen);  // this element still uses the shifted codeset
  else
    walk.codeset = walk.shift & kLockedCodeset;  // back to the locked codeset
  step->codeset = walk.codeset;

  if ((step->identifier & 0xF0) == kShiftElement) {
    if (!(octet & kShiftNonLocking))
      walk.shift = static_cast<uint8_t>((walk.shift & ~kLockedCodeset) | (octet & kShiftCodesetMask));
    walk.codeset = octet & kShiftCodesetMask;
    walk.shift |= kShiftJustSeen;
    step->isShift = true;
    step->fits = true;
    walk.position = p + size;
    return true;
  }
  step->fits = lengthPresent && ViewHas(message, p, size);
  if (!step->fits) {
    walk.position = message.size;
    return true;
  }
  if (size > 1) step->element = SubView(message, p + 1, size - 1);
  walk.position = p + size;
  return true;
}
