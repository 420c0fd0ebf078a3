// Buffered composition of output text. Decoders append to a TextOut; the owner
// writes the composed text to its file with one call (TextFlush), normally
// once per trace entry. Nothing here allocates.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr uint32_t kTextOutCapacity = 65536;

struct TextOut {
  FILE* file = nullptr;  // where TextFlush writes; none: text stays in the buffer
  uint32_t length = 0;   // bytes composed and not yet written
  int error = 0;         // error number of the first failed write, 0 while none failed
  char buffer[kTextOutCapacity];
};

// Appends n bytes. When the buffer is full it is written to the file first;
// without a file, text beyond the capacity is dropped.
void TextPut(TextOut& out, const char* text, size_t n);
void TextPuts(TextOut& out, const char* text);
void TextChar(TextOut& out, char c);
void TextRepeat(TextOut& out, char c, uint32_t count);
void TextPrintf(TextOut& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void TextVPrintf(TextOut& out, const char* format, va_list args);

// Fast formatting for the hot path.
void TextHexUpper(TextOut& out, uint32_t value, uint32_t digits);  // "%0<digits>X"
void TextHexLower(TextOut& out, uint32_t value, uint32_t digits);  // "%0<digits>x"
void TextUnsigned(TextOut& out, uint32_t value, uint32_t minDigits = 1);  // "%0<min>u"

// Writes the composed text to the file in one call and empties the buffer.
// Returns 0, or the error number of the failed write (also kept in error).
int TextFlush(TextOut& out);

// Drops the composed text.
inline void TextClear(TextOut& out) { out.length = 0; }
