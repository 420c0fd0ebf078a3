#include "decode/trace_entry.h"

#include "decode/register_dump.h"
#include "decode/sig_assembly.h"
#include "frame/trace_settings.h"

uint32_t TraceEntrySpan(ByteView entry) {
  uint32_t span = (U16LEOr(entry, 4) + 8u + 3u) & ~3u;
  return span < kMaxEntrySpan ? span : kMaxEntrySpan;
}

namespace {

// "00" to "99": two digits at a time.
struct DigitPairs {
  char text[200];
  constexpr DigitPairs() : text() {
    for (int i = 0; i < 100; ++i) {
      text[2 * i] = static_cast<char>('0' + i / 10);
      text[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
};
constexpr DigitPairs kDigitPairs;

char* PutPair(char* to, uint32_t value) {
  to[0] = kDigitPairs.text[2 * value];
  to[1] = kDigitPairs.text[2 * value + 1];
  return to + 2;
}

// The decimal digits of value without leading zeros.
char* PutDecimal(char* to, uint32_t value) {
  if (value < 10) {
    *to++ = static_cast<char>('0' + value);
    return to;
  }
  if (value < 100) return PutPair(to, value);
  char digits[10];
  uint32_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value);
  while (n) *to++ = digits[--n];
  return to;
}

}  // namespace

void PrintTraceEntryAs(TextOut& out, uint32_t controller, ByteView entry) {
  uint32_t t = U32LEOr(entry, 0);
  // The tag of ControllerTagFormat() and the time, composed in one piece
  // without the printf machinery: this runs for every entry.
  char prefix[48];
  char* at = prefix;
  const char* tag = ControlIsStderr() ? "[C:" : "[Ctrl ";
  while (*tag) *at++ = *tag++;
  int number = static_cast<int>(controller);
  if (number < 0) *at++ = '-';
  at = PutDecimal(at, number < 0 ? 0u - controller : controller);
  *at++ = ']';
  *at++ = ' ';
  at = PutDecimal(at, t / 3600000u);
  *at++ = ':';
  uint32_t seconds = t / 1000u % 3600u;  // four digits
  at = PutPair(at, seconds / 100u);
  at = PutPair(at, seconds % 100u);
  *at++ = ':';
  uint32_t milliseconds = t % 1000u;  // three digits
  *at++ = static_cast<char>('0' + milliseconds / 100u);
  at = PutPair(at, milliseconds % 100u);
  *at++ = ' ';
  *at++ = '-';
  *at++ = ' ';
  TextPut(out, prefix, static_cast<size_t>(at - prefix));
  DecodeTraceRecord(out, entry);
}

void ResetDecoderState() {
  ResetSigAssembly();
  ResetRegisterDump();
}
