#include "common/hex_dump.h"

#include <cstring>

namespace {

// " XX" for every byte value, so that each byte costs one table read: these
// run for nearly every byte the decoder prints.
struct ByteTexts {
  char text[256][4];  // the fourth byte pads each text to a word
  constexpr explicit ByteTexts(const char* digits) : text() {
    for (int b = 0; b < 256; ++b) {
      text[b][0] = ' ';
      text[b][1] = digits[b >> 4];
      text[b][2] = digits[b & 0xF];
      text[b][3] = ' ';
    }
  }
};
constexpr ByteTexts kUpperTexts(kHexUpperDigits);
constexpr ByteTexts kLowerTexts(kHexLowerDigits);

const ByteTexts& TextsOf(HexCase c) { return c == HexCase::kUpper ? kUpperTexts : kLowerTexts; }

constexpr uint32_t kRunPiece = 64;  // bytes composed before each append

}  // namespace

namespace {

// The run in pieces through a buffer of its own: near the end of the
// builder's room, or in a capped line.
__attribute__((noinline)) void HexRunInPieces(TextBuilder& out, ByteView bytes, const ByteTexts& texts) {
  char text[3 * kRunPiece];
  for (uint32_t i = 0; i < bytes.size;) {
    uint32_t n = bytes.size - i < kRunPiece ? bytes.size - i : kRunPiece;
    for (uint32_t k = 0; k < n; ++k) std::memcpy(text + 3 * k, texts.text[bytes.data[i + k]], 3);
    TextPut(out, text, 3 * n);
    i += n;
  }
}

}  // namespace

void HexRun(TextBuilder& out, ByteView bytes, HexCase c) {
  const ByteTexts& texts = TextsOf(c);
  if (bytes.size >= TextRoom(out) / 3) {
    HexRunInPieces(out, bytes, texts);
    return;
  }
  // The common case: straight into the builder, a word per byte; each
  // word's fourth byte is overwritten by the next, the last one lies in the
  // room left.
  char* to = out.buffer + out.length;
  const uint8_t* from = bytes.data;
  uint32_t k = 0;
  for (; k + 4 <= bytes.size; k += 4, to += 12) {  // four at a time
    std::memcpy(to, texts.text[from[k]], 4);
    std::memcpy(to + 3, texts.text[from[k + 1]], 4);
    std::memcpy(to + 6, texts.text[from[k + 2]], 4);
    std::memcpy(to + 9, texts.text[from[k + 3]], 4);
  }
  for (; k < bytes.size; ++k, to += 3) std::memcpy(to, texts.text[from[k]], 4);
  out.length += 3 * bytes.size;
}

void HexDumpLines(TextBuilder& out, ByteView bytes, std::string_view prefix) {
  if (prefix.size() > kHexDumpPrefixMax) prefix = prefix.substr(0, kHexDumpPrefixMax);
  // prefix + "[oooo]" + 16 cells + blank + 16 characters
  char apart[kHexDumpPrefixMax + 6 + 48 + 1 + 16];
  for (uint32_t k = 0; k < bytes.size; k += 16) {
    char* line = TextSpace(out, sizeof apart, apart);
    uint32_t n = static_cast<uint32_t>(prefix.size());
    std::memcpy(line, prefix.data(), n);
    line[n++] = '[';
    for (int shift = 12; shift >= 0; shift -= 4) line[n++] = kHexLowerDigits[(k >> shift) & 0xF];
    line[n++] = ']';
    // Blank cells, and over them the bytes of this line (all 16 but on the
    // last), a word each: a word's fourth byte, a blank, falls on the next
    // cell's blank or on the blank after the cells.
    ByteView row = SubView(bytes, k, 16);
    static constexpr char kBlankCells[49] = "                                                ";
    std::memcpy(line + n, kBlankCells, 48);
    for (uint32_t i = 0; i < row.size; ++i) std::memcpy(line + n + 3 * i, kLowerTexts.text[row.data[i]], 4);
    n += 48;
    line[n++] = ' ';
    for (uint32_t i = 0; i < row.size; ++i) {
      uint8_t byte = row.data[i];
      line[n++] = (byte >= 0x30 && byte <= 0x7F) ? static_cast<char>(byte) : '.';
    }
    TextCommit(out, line, n);
  }
}
