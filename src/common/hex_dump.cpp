#include "common/hex_dump.h"

#include <cstring>

namespace {

// " XX" for every byte value, so that each byte costs one table read: these
// run for nearly every byte the decoder prints.
struct ByteTexts {
  char text[256][3];
  constexpr explicit ByteTexts(const char* digits) : text() {
    for (int b = 0; b < 256; ++b) {
      text[b][0] = ' ';
      text[b][1] = digits[b >> 4];
      text[b][2] = digits[b & 0xF];
    }
  }
};
constexpr ByteTexts kUpperTexts(kHexUpperDigits);
constexpr ByteTexts kLowerTexts(kHexLowerDigits);

const ByteTexts& TextsOf(HexCase c) { return c == HexCase::kUpper ? kUpperTexts : kLowerTexts; }

constexpr uint32_t kRunPiece = 64;  // bytes composed before each append

}  // namespace

void HexRun(TextBuilder& out, ByteView bytes, HexCase c) {
  const ByteTexts& texts = TextsOf(c);
  char text[3 * kRunPiece];
  for (uint32_t i = 0; i < bytes.size;) {
    uint32_t n = bytes.size - i < kRunPiece ? bytes.size - i : kRunPiece;
    for (uint32_t k = 0; k < n; ++k) std::memcpy(text + 3 * k, texts.text[bytes.data[i + k]], 3);
    TextPut(out, text, 3 * n);
    i += n;
  }
}

void HexDumpLines(TextBuilder& out, ByteView bytes, std::string_view prefix) {
  if (prefix.size() > kHexDumpPrefixMax) prefix = prefix.substr(0, kHexDumpPrefixMax);
  // prefix + "[oooo]" + 16 cells + blank + 16 characters
  char line[kHexDumpPrefixMax + 6 + 48 + 1 + 16];
  for (uint32_t k = 0; k < bytes.size; k += 16) {
    uint32_t n = 0;
    for (char c : prefix) line[n++] = c;
    line[n++] = '[';
    for (int shift = 12; shift >= 0; shift -= 4) line[n++] = kHexLowerDigits[(k >> shift) & 0xF];
    line[n++] = ']';
    for (uint32_t i = 0; i < 16; ++i) {
      uint8_t byte;
      if (ReadU8(bytes, k + i, &byte)) {
        std::memcpy(line + n, kLowerTexts.text[byte], 3);
      } else {
        line[n] = line[n + 1] = line[n + 2] = ' ';
      }
      n += 3;
    }
    line[n++] = ' ';
    for (uint32_t i = 0; i < 16; ++i) {
      uint8_t byte;
      if (!ReadU8(bytes, k + i, &byte)) break;
      line[n++] = (byte >= 0x30 && byte <= 0x7F) ? static_cast<char>(byte) : '.';
    }
    TextPut(out, line, n);
  }
}
