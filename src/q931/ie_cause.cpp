// The cause element: its octets in hex and the text of its cause value.
#include "q931/ie_cause.h"

#include "common/hex_dump.h"
#include "q931/cause_reader.h"
#include "q931/cause_texts.h"
#include "q931/ie_contents.h"

namespace {

void PrintCauseText(TextOut& out, const char* text, uint8_t value) {
  TextPuts(out, " '");
  if (text)
    TextPuts(out, text);
  else
    TextUnsigned(out, value);
  TextChar(out, '\'');
}

}  // namespace

void DecodeCauseContents(TextOut& out, uint8_t discriminator, ByteView contents) {
  HexRun(out, contents, HexCase::kLower);
  // Only the variants with cause texts name the value; without a value
  // nothing follows the hex octets.
  if (!HasCauseTexts(discriminator)) return;
  CauseField cause;
  ReadCauseField(discriminator, contents, &cause);
  if (cause.hasValue) PrintCauseText(out, CauseTextFor(discriminator, cause.value), cause.value);
}
