// Numbers, subaddresses and the connected address: the octets of type, plan,
// presentation and screening in hex, the digits as text.
#include "q931/ie_number.h"
#include "q931/ie_contents.h"

void DecodeNumberContents(TextOut& out, ByteView contents) {
  // The leading octets end with the first one that has bit 7 set. Without such
  // an octet every content octet counts as leading and the digit text is empty.
  uint32_t leading = contents.size;
  for (uint32_t i = 0; i < contents.size; ++i) {
    if (U8Or(contents, i) & 0x80) {
      leading = i + 1;
      break;
    }
  }
  PrintHexOctets(out, SubView(contents, 0, leading));
  PrintQuotedText(out, SubView(contents, leading, contents.size - leading));
}
