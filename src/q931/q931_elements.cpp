// The walk over the information elements with its codeset shifts.
#include "q931/q931_elements.h"
#include "q931/element_walk.h"
#include "q931/ie_contents.h"
#include "q931/ie_names.h"
#include "q931/q931_codes.h"

namespace {

constexpr uint32_t kElementIndent = 28;

void PrintShift(TextOut& out, uint8_t octet) {
  TextPuts(out, (octet & kShiftNonLocking) ? "SHIFT " : "SHIFT LOCK ");
  TextHexLower(out, octet & kShiftCodesetMask, 2);
}

void PrintElementName(TextOut& out, uint8_t codeset, uint8_t identifier) {
  const char* name = InformationElementName(ElementKey(codeset, identifier));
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
      DecodeInformationElement(out, discriminator, ElementKey(e.codeset, e.identifier), e.element);
    }
  }
}
