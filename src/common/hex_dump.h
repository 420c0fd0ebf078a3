// The one home of hex text: the digit alphabets and the dump forms built on
// them (the field lines take their digits from here too; only the printf
// formats of a few messages of the programs write hex on their own). Upper-case runs for the bytes of trace entries, lower-case runs for
// the contents of information elements, dump lines of 16 bytes with their
// offset and characters for facility contents, and bare digit pairs for
// idisim's request log.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/byte_view.h"
#include "common/text_out.h"

enum class HexCase : uint8_t { kUpper, kLower };

inline constexpr char kHexUpperDigits[] = "0123456789ABCDEF";
inline constexpr char kHexLowerDigits[] = "0123456789abcdef";
// The upper-case digit of a nibble with its four bits in reverse order (the
// bit-reversed samples of eye and audio records).
inline constexpr char kHexBitReversedDigits[] = "084C2A6E195D3B7F";

inline const char* HexDigitsOf(HexCase c) { return c == HexCase::kUpper ? kHexUpperDigits : kHexLowerDigits; }

// The two digits of a byte into two[0..1].
inline void HexPair(char* two, uint8_t byte, HexCase c) {
  const char* digits = HexDigitsOf(c);
  two[0] = digits[byte >> 4];
  two[1] = digits[byte & 0xF];
}

// "%0<digits>X" (or x) of a value into `to` (room for kHexDigitsMax
// characters); returns the number of characters. digits above
// kHexDigitsMax counts as that.
constexpr uint32_t kHexDigitsMax = 8;
inline uint32_t FormatHex(char* to, uint32_t value, uint32_t digits, HexCase c) {
  const char* alphabet = HexDigitsOf(c);
  uint32_t n = 1;
  while (n < kHexDigitsMax && (value >> (4 * n)) != 0) ++n;
  if (n < digits) n = digits < kHexDigitsMax ? digits : kHexDigitsMax;
  for (uint32_t i = n; i-- > 0; value >>= 4) to[i] = alphabet[value & 0xF];
  return n;
}

// " XX" (or " xx") for every byte of the view.
void HexRun(TextBuilder& out, ByteView bytes, HexCase c);

// ceil(size / 16) dump lines, each: the prefix, "[oooo]" (the offset in four
// lower-case digits), 16 cells " xx" (blank cells past the end), a blank and
// the characters of the bytes (0x30 to 0x7F as they are, '.' otherwise).
// Nothing for an empty view. The prefix is cut at kHexDumpPrefixMax.
constexpr uint32_t kHexDumpPrefixMax = 192;
void HexDumpLines(TextBuilder& out, ByteView bytes, std::string_view prefix);
