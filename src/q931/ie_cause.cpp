// The cause element: its octets in hex and the text of its cause value.
#include "q931/ie_cause.h"
#include "q931/cause_texts.h"
#include "q931/ie_contents.h"
#include "q931/q931_codes.h"

namespace {

void PrintCauseText(TextOut& out, const char* text, uint8_t value) {
  TextPuts(out, " '");
  if (text)
    TextPuts(out, text);
  else
    TextUnsigned(out, value & 0x7Fu);
  TextChar(out, '\'');
}

}  // namespace

void DecodeCauseContents(TextOut& out, uint8_t discriminator, ByteView contents) {
  PrintHexOctets(out, contents);
  if (discriminator == kDiscriminatorQ931) {
    // The cause value follows the octet that ends the location group (octet 3
    // or 3a, bit 7 set). When that octet or the value is missing from the
    // element, there is no value to name and nothing follows the hex octets.
    for (uint32_t i = 0; i < contents.size; ++i) {
      if (!(U8Or(contents, i) & 0x80)) continue;
      uint8_t value;
      if (ReadU8(contents, i + 1, &value)) PrintCauseText(out, Q931CauseText(value), value);
      return;
    }
  } else if (discriminator == kDiscriminator1tr6) {
    // 1TR6 carries the cause value in the first octet; an empty element is value 0.
    uint8_t value = U8Or(contents, 0, 0);
    PrintCauseText(out, Tr6CauseText(value), value);
  }
}
