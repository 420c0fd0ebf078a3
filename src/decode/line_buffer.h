// The scratch line in which dump, sample and interface-record text is composed
// before it is printed. Appends never run past its 260 bytes: text that does
// not fit is dropped, and the composers that can produce long text print the
// line in pieces instead.
#pragma once

#include <cstdint>

#include "common/text_out.h"

constexpr uint32_t kLineBufferSize = 260;

struct LineBuffer {
  uint32_t length = 0;
  char text[kLineBufferSize];  // never zero-terminated: length counts the text
};

// The one line of the decoder. Its contents do not survive from one record to
// the next.
extern LineBuffer lineBuffer;

// Room left, keeping one byte as if the text were zero-terminated.
inline uint32_t LineRoom(const LineBuffer& line) { return kLineBufferSize - 1 - line.length; }

inline void LineClear(LineBuffer& line) { line.length = 0; }
void LinePut(LineBuffer& line, const char* text, uint32_t n);
void LinePuts(LineBuffer& line, const char* text);
void LineChar(LineBuffer& line, char c);
void LineHexLower(LineBuffer& line, uint32_t value, uint32_t digits);  // "%0<digits>x"
void LineHexUpper(LineBuffer& line, uint32_t value, uint32_t digits);  // "%0<digits>X"
void LineUnsigned(LineBuffer& line, uint32_t value, uint32_t minDigits = 1);  // "%0<min>u"

// Appends the composed text to out.
inline void LineWrite(TextOut& out, const LineBuffer& line) { TextPut(out, line.text, line.length); }
