// The one text builder. Every piece of output text is composed in one: a
// TextOut (64 KiB, written to its file with one call per trace entry, or
// before it would overflow) or a TextLine (a capped line of 260 bytes that
// never writes anywhere: text beyond it is dropped). The formatters below
// serve both. Nothing here allocates.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

constexpr uint32_t kTextOutCapacity = 65536;
// A capped line holds 259 characters: one byte stays free as if the text
// were zero-terminated.
constexpr uint32_t kTextLineSize = 260;
constexpr uint32_t kTextLineRoom = kTextLineSize - 1;

// The builder's state; the storage belongs to TextOut or TextLine.
struct TextBuilder {
  FILE* file = nullptr;  // where TextFlush writes; none: text beyond the capacity is dropped
  uint32_t length = 0;   // bytes composed and not yet written
  int error = 0;         // error number of the first failed write, 0 while none failed
  uint32_t capacity;
  char* buffer;          // never zero-terminated: length counts the text

  TextBuilder(char* storage, uint32_t size) : capacity(size), buffer(storage) {}
  TextBuilder(const TextBuilder&) = delete;
  TextBuilder& operator=(const TextBuilder&) = delete;
};

struct TextOut : TextBuilder {
  char storage[kTextOutCapacity];
  TextOut() : TextBuilder(storage, kTextOutCapacity) {}
};

// A line composed apart and then appended as a whole (TextAppend). Its file
// stays unset.
struct TextLine : TextBuilder {
  char storage[kTextLineSize];
  TextLine() : TextBuilder(storage, kTextLineRoom) {}
};

inline uint32_t TextRoom(const TextBuilder& out) { return out.capacity - out.length; }

// The paths for text that does not fit the room left (below).
void TextPutFull(TextBuilder& out, const char* text, size_t n);
void TextCharFull(TextBuilder& out, char c);
void TextRepeatFull(TextBuilder& out, char c, uint32_t count);

// Appends n bytes. When the buffer is full it is written to the file first;
// without a file, text beyond the capacity is dropped (a piece that does not
// fit whole is cut). The common case, text that fits, is inline: these run
// for nearly every piece of output.
inline void TextPut(TextBuilder& out, const char* text, size_t n) {
  // n - 1 wraps for n = 0, which may come with no pointer at all.
  if (n - 1 < TextRoom(out)) {
    std::memcpy(out.buffer + out.length, text, n);
    out.length += static_cast<uint32_t>(n);
    return;
  }
  TextPutFull(out, text, n);
}
// Text composed in place: the next n bytes of the buffer when that much
// room is left, else `apart` (which holds n bytes); then TextCommit with the
// length written. Only the rare text that does not fit is copied.
inline char* TextSpace(TextBuilder& out, uint32_t n, char* apart) {
  return TextRoom(out) >= n ? out.buffer + out.length : apart;
}
inline void TextCommit(TextBuilder& out, const char* written, uint32_t n) {
  if (written == out.buffer + out.length)
    out.length += n;
  else
    TextPut(out, written, n);
}
// A literal's length is known where this is inlined.
inline void TextPuts(TextBuilder& out, const char* text) { TextPut(out, text, __builtin_strlen(text)); }
inline void TextChar(TextBuilder& out, char c) {
  if (out.length < out.capacity) {
    out.buffer[out.length++] = c;
    return;
  }
  TextCharFull(out, c);
}
inline void TextRepeat(TextBuilder& out, char c, uint32_t count) {
  if (count <= TextRoom(out)) {
    std::memset(out.buffer + out.length, c, count);
    out.length += count;
    return;
  }
  TextRepeatFull(out, c, count);
}
void TextPrintf(TextBuilder& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void TextVPrintf(TextBuilder& out, const char* format, va_list args);
// The composed text of another builder (a line).
void TextAppend(TextBuilder& out, const TextBuilder& line);

// Fast formatting for the hot path.
void TextHexUpper(TextBuilder& out, uint32_t value, uint32_t digits);  // "%0<digits>X"
void TextHexLower(TextBuilder& out, uint32_t value, uint32_t digits);  // "%0<digits>x"
void TextUnsigned(TextBuilder& out, uint32_t value, uint32_t minDigits = 1);  // "%0<min>u"
void TextUnsigned64(TextBuilder& out, uint64_t value);  // "%llu"

// "%0<min>u" into `to` (room for kUnsignedDigitsMax characters); returns the
// number of characters. minDigits above kUnsignedDigitsMax counts as that.
constexpr uint32_t kUnsignedDigitsMax = 10;
uint32_t FormatUnsignedWide(char* to, uint32_t value, uint32_t minDigits);

// The three digits of every value below 1000: counts, lengths and times
// nearly always are, and take the inline path.
struct DigitTriples {
  char text[1000][3];
  constexpr DigitTriples() : text() {
    for (int v = 0; v < 1000; ++v) {
      text[v][0] = static_cast<char>('0' + v / 100);
      text[v][1] = static_cast<char>('0' + v / 10 % 10);
      text[v][2] = static_cast<char>('0' + v % 10);
    }
  }
};
inline constexpr DigitTriples kDigitTriples;

inline uint32_t FormatUnsigned(char* to, uint32_t value, uint32_t minDigits) {
  if (value >= 10000 || minDigits > 4) return FormatUnsignedWide(to, value, minDigits);
  // Written out, not as a loop, which would become a call.
  uint32_t n = value >= 1000 ? 4 : value >= 100 ? 3 : value >= 10 ? 2 : 1;
  if (n < minDigits) n = minDigits;
  const char* three = kDigitTriples.text[value % 1000];
  char* at = to;
  if (n == 4) *at++ = static_cast<char>('0' + value / 1000);
  if (n >= 3) *at++ = three[0];
  if (n >= 2) *at++ = three[1];
  *at = three[2];
  return n;
}

// Writes the composed text to the file in one call and empties the buffer.
// Returns 0, or the error number of the failed write (also kept in error).
int TextFlush(TextBuilder& out);

// Drops the composed text.
inline void TextClear(TextBuilder& out) { out.length = 0; }
