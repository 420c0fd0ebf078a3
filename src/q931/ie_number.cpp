// Numbers, subaddresses and the connected address: the octets of type, plan,
// presentation and screening in hex, the digits as text.
#include "q931/ie_number.h"

#include "common/hex_dump.h"
#include "q931/ie_contents.h"
#include "q931/number_reader.h"

void DecodeNumberContents(TextOut& out, ByteView contents) {
  NumberField number;
  ReadNumberField(contents, &number);
  HexRun(out, number.leading, HexCase::kLower);
  PrintQuotedText(out, number.digits);
}
