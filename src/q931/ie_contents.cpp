// The printing forms the element content decoders share.
#include "q931/ie_contents.h"

void PrintQuotedText(TextOut& out, ByteView octets) {
  TextPuts(out, " '");
  if (octets.size) TextPut(out, reinterpret_cast<const char*>(octets.data), octets.size);
  TextChar(out, '\'');
}
