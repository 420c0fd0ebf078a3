/*
 * Handles what the inline builder functions leave over: pieces that do not fit the room left, and
 * the formatting of numbers. A builder with a file writes out its composed text and goes on with
 * an empty buffer, while one without a file keeps its text and drops what exceeds the capacity.
 * Both cases pass through TextFlush, which leaves length alone when no file is set, so the callers
 * measure TextRoom again after it. A failed write is recorded in the builder and does not stop the
 * composing.
 */
#include "common/text_out.h"

#include <cerrno>
#include <cstring>

#include "common/hex_dump.h"

namespace {

// Keeps the first failure: later short writes leave error as it is. EIO stands in when errno is 0,
// so that error is nonzero after a failure.
void WriteDirect(TextBuilder& out, const char* text, size_t n) {
  if (!out.file || n == 0) return;
  if (fwrite(text, 1, n, out.file) != n && out.error == 0) out.error = errno ? errno : EIO;
}

}  // namespace

int TextFlush(TextBuilder& out) {
  if (out.file && out.length) WriteDirect(out, out.buffer, out.length);
  // Emptied even after a failed write, so that composing can go on with room in the buffer.
  if (out.file) out.length = 0;
  return out.error;
}

void TextPutFull(TextBuilder& out, const char* text, size_t n) {
  if (n == 0) return;  // an empty view may carry no pointer at all
  if (n > TextRoom(out)) {
    TextFlush(out);
    // Still too long: with a file the buffer is now empty, so the piece exceeds the whole capacity
    // and goes out directly, behind the text just flushed.
    if (n > TextRoom(out)) {
      if (out.file) {
        WriteDirect(out, text, n);
        return;
      }
      n = TextRoom(out);
    }
  }
  std::memcpy(out.buffer + out.length, text, n);
  out.length += static_cast<uint32_t>(n);
}

void TextAppend(TextBuilder& out, const TextBuilder& line) { TextPut(out, line.buffer, line.length); }

void TextCharFull(TextBuilder& out, char c) {
  if (TextRoom(out) == 0) TextFlush(out);
  if (TextRoom(out) == 0) return;
  out.buffer[out.length++] = c;
}

void TextRepeatFull(TextBuilder& out, char c, uint32_t count) {
  while (count) {
    if (TextRoom(out) == 0) TextFlush(out);
    uint32_t room = TextRoom(out);
    // Full and without a file: the flush made no room, and the loop would not end without this
    // return.
    if (room == 0) return;
    uint32_t n = count < room ? count : room;
    std::memset(out.buffer + out.length, c, n);
    out.length += n;
    count -= n;
  }
}

void TextVPrintf(TextBuilder& out, const char* format, va_list args) {
  // The first vsnprintf uses up args, so a second attempt needs a copy taken beforehand.
  va_list again;
  va_copy(again, args);
  int n = vsnprintf(out.buffer + out.length, TextRoom(out), format, args);
  // The terminating zero needs a byte too, so a text of exactly TextRoom characters counts as not
  // fitting.
  if (n >= 0 && static_cast<uint32_t>(n) >= TextRoom(out)) {
    TextFlush(out);
    n = vsnprintf(out.buffer + out.length, TextRoom(out), format, again);
    // Without a file a text that does not fit is cut at the capacity.
    if (n >= 0 && static_cast<uint32_t>(n) >= TextRoom(out)) n = static_cast<int>(TextRoom(out)) - 1;
  }
  va_end(again);
  if (n > 0) out.length += static_cast<uint32_t>(n);
}

void TextPrintf(TextBuilder& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  TextVPrintf(out, format, args);
  va_end(args);
}

namespace {

// The digits are written straight into the buffer when there is room, which
// is nearly always: these run for every byte of a dump.
void PutDigits(TextBuilder& out, const char* text, uint32_t n) {
  if (TextRoom(out) < n) {
    TextPut(out, text, n);
    return;
  }
  char* to = out.buffer + out.length;
  for (uint32_t i = 0; i < n; ++i) to[i] = text[i];
  out.length += n;
}

void Hex(TextBuilder& out, uint32_t value, uint32_t digits, HexCase c) {
  char text[kHexDigitsMax];
  PutDigits(out, text, FormatHex(text, value, digits, c));
}

}  // namespace

void TextHexUpper(TextBuilder& out, uint32_t value, uint32_t digits) { Hex(out, value, digits, HexCase::kUpper); }

void TextHexLower(TextBuilder& out, uint32_t value, uint32_t digits) { Hex(out, value, digits, HexCase::kLower); }

uint32_t FormatUnsignedWide(char* to, uint32_t value, uint32_t minDigits) {
  // Two digits per division, written from the end.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  static constexpr uint32_t kPowers[] = {10u,      100u,      1000u,      10000u,     100000u,
                                         1000000u, 10000000u, 100000000u, 1000000000u};
  // n < 10 keeps the index within the nine powers.
  uint32_t n = 1;
  while (n < 10 && value >= kPowers[n - 1]) ++n;
  if (minDigits > kUnsignedDigitsMax) minDigits = kUnsignedDigitsMax;
  if (n < minDigits) n = minDigits;
  char* at = to + n;
  // For 12345 the pairs 45 and 23 are written, then the single digit 1; with minDigits 7 two zeros
  // go in front: 0012345.
  while (value >= 100) {
    uint32_t pair = value % 100;
    value /= 100;
    *--at = kPairs[2 * pair + 1];
    *--at = kPairs[2 * pair];
  }
  if (value >= 10) {
    *--at = kPairs[2 * value + 1];
    *--at = kPairs[2 * value];
  } else {
    *--at = static_cast<char>('0' + value);
  }
  while (at > to) *--at = '0';  // rare: more digits wanted than the value has
  return n;
}

void TextUnsigned(TextBuilder& out, uint32_t value, uint32_t minDigits) {
  // Asks for room for the longest result, as the length is not known before formatting.
  if (TextRoom(out) >= kUnsignedDigitsMax) {
    out.length += FormatUnsigned(out.buffer + out.length, value, minDigits);
    return;
  }
  char text[kUnsignedDigitsMax];
  TextPut(out, text, FormatUnsigned(text, value, minDigits));
}

void TextUnsigned64(TextBuilder& out, uint64_t value) {
  if (value <= 0xFFFFFFFFu) {
    TextUnsigned(out, static_cast<uint32_t>(value));
    return;
  }
  // The largest 64-bit value has 20 digits; they are found from the lowest up and put out in
  // reverse.
  char digits[20];
  uint32_t n = 0;
  for (; value; value /= 10) digits[n++] = static_cast<char>('0' + value % 10);
  while (n) TextChar(out, digits[--n]);
}
