// The printing forms the element content decoders share.
#include "q931/ie_contents.h"

#include "common/hex_dump.h"

void PrintHexOctets(TextOut& out, ByteView octets) { HexRun(out, octets, HexCase::kLower); }

void PrintQuotedText(TextOut& out, ByteView octets) {
  TextPuts(out, " '");
  if (octets.size) TextPut(out, reinterpret_cast<const char*>(octets.data), octets.size);
  TextChar(out, '\'');
}
