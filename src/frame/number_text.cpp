/*
 * Reads numbers by hand so that out-of-range digits run into a limit instead of overflowing; text
 * behind the number is ignored.
 */
#include "frame/number_text.h"

namespace {
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

int32_t ParseDecimal(const char* text) {
  while (IsBlank(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  int64_t value = 0;
  constexpr int64_t kLimit = 2147483648LL;  // one past INT32_MAX; the negative end
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    // Capping at every digit keeps the next multiplication far inside 64 bits, however long the
    // text is.
    if (value > kLimit) value = kLimit;
  }
  if (negative) return static_cast<int32_t>(-value);
  return value >= kLimit ? INT32_MAX : static_cast<int32_t>(value);
}

bool ParseHex(const char* text, uint32_t* value) {
  while (IsBlank(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  // The prefix is skipped only if a hexadecimal digit follows; "0xg" is read as the number 0.
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && HexDigit(text[2]) >= 0) text += 2;
  // *value stays untouched here, which AskMask relies on to keep the old mask.
  if (HexDigit(*text) < 0) return false;
  uint64_t v = 0;
  for (; HexDigit(*text) >= 0; ++text) {
    v = v * 16 + static_cast<uint64_t>(HexDigit(*text));
    if (v > 0xFFFFFFFFu) v = 0x100000000u;
  }
  uint32_t result = v > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
  *value = negative ? static_cast<uint32_t>(0u - result) : result;
  return true;
}
