// The walk over the information elements with its codeset shifts.
#include "q931/q931_elements.h"
#include "q931/element_walk.h"
#include "q931/ie_contents.h"
#include "q931/ie_names.h"

namespace {

constexpr uint32_t kElementIndent = 28;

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
  ElementWalk walk = StartElementWalk(message, start);
  ElementStep e;
  while (NextElement(walk, &e)) {
    TextChar(out, '\n');
    TextRepeat(out, ' ', kElementIndent);
    if (e.isShift) {
      PrintShift(out, e.octet);
      continue;
    }
    PrintElementName(out, e.codeset, e.identifier);
    if (!e.fits) {
      TextPuts(out, "IE length error");
      return;
    }
    if (e.element.size) {
      uint16_t key = static_cast<uint16_t>(e.codeset * 256u + e.identifier);
      DecodeInformationElement(out, discriminator, key, e.element);
    }
  }
}
