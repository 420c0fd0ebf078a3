// The printing forms the element content decoders share.
#include "q931/ie_contents.h"

void PrintHexOctets(TextOut& out, ByteView octets) {
  // Composed in pieces and appended with one call each: this runs for nearly
  // every element.
  static constexpr char kDigits[] = "0123456789abcdef";
  char text[3 * 64];
  uint32_t used = 0;
  for (uint32_t i = 0; i < octets.size; ++i) {
    if (used == sizeof text) {
      TextPut(out, text, used);
      used = 0;
    }
    uint8_t octet = U8Or(octets, i);
    text[used++] = ' ';
    text[used++] = kDigits[octet >> 4];
    text[used++] = kDigits[octet & 0xF];
  }
  TextPut(out, text, used);
}

void PrintQuotedText(TextOut& out, ByteView octets) {
  TextPuts(out, " '");
  if (octets.size) TextPut(out, reinterpret_cast<const char*>(octets.data), octets.size);
  TextChar(out, '\'');
}
