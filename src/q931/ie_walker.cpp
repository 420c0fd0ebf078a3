// The walk over the information elements with its codeset shifts.
#include "q931/ie_names.h"
#include "q931/q931_elements.h"

namespace {

constexpr uint32_t kElementIndent = 28;
constexpr uint8_t kShiftJustSeen = 0x80;  // shift byte: the next element uses the shifted codeset
constexpr uint8_t kLockedCodeset = 0x07;  // shift byte: the locked codeset

void PrintShift(TextOut& out, uint8_t octet) {
  // Bit 3 set: non-locking shift, for one element only.
  TextPuts(out, (octet & 0x08) ? "SHIFT " : "SHIFT LOCK ");
  TextHexLower(out, octet & 0x07u, 2);
}

void PrintElementName(TextOut& out, uint8_t codeset, uint8_t identifier) {
  const char* name = InformationElementName(static_cast<uint16_t>(codeset * 256u + identifier));
  if (name) {
    TextPuts(out, name);
    return;
  }
  TextHexLower(out, codeset, 1);
  TextChar(out, '/');
  TextHexLower(out, identifier, 2);
  TextChar(out, ' ');
}

}  // namespace

void WalkInformationElements(TextOut& out, ByteView message, uint32_t start, uint8_t discriminator) {
  const uint32_t m = message.size;
  uint8_t codeset = 0;
  uint8_t shift = 0;
  uint32_t p = start;
  while (p < m) {
    TextChar(out, '\n');
    TextRepeat(out, ' ', kElementIndent);

    uint8_t octet = U8Or(message, p);
    bool singleOctet = (octet & 0x80) != 0;
    uint8_t identifier = singleOctet ? static_cast<uint8_t>(octet & 0xF1) : octet;
    // A length octet at or past the end makes the element too long for the message.
    uint8_t contentLength = 0;
    bool lengthPresent = singleOctet || ReadU8(message, p + 1, &contentLength);
    uint32_t size = singleOctet ? 1u : contentLength + 2u;

    if (shift & kShiftJustSeen)
      shift &= static_cast<uint8_t>(~kShiftJustSeen);  // this element still uses the shifted codeset
    else
      codeset = shift;  // back to the locked codeset

    if ((identifier & 0xF0) == 0x90) {
      PrintShift(out, octet);
      if (!(octet & 0x08)) shift = static_cast<uint8_t>((shift & ~kLockedCodeset) | (octet & 0x07));
      codeset = octet & 0x07;
      shift |= kShiftJustSeen;
      p += size;
      continue;
    }

    PrintElementName(out, codeset, identifier);
    if (!lengthPresent || !ViewHas(message, p, size)) {
      TextPuts(out, "IE length error");
      return;
    }
    if (size > 1) {
      uint16_t key = static_cast<uint16_t>(codeset * 256u + identifier);
      DecodeInformationElement(out, discriminator, key, SubView(message, p + 1, size - 1));
    }
    p += size;
  }
}
