/*
 * Appends text and numbers to a fixed-size line. Strings and numbers end in LinePut, which cuts
 * them to the room left, while LineChar makes its own check.
 */
#include "decode/line_buffer.h"

#include <cstring>

LineBuffer lineBuffer;

void LinePut(LineBuffer& line, const char* text, uint32_t n) {
  if (n == 0) return;
  uint32_t room = LineRoom(line);
  if (n > room) n = room;
  std::memcpy(line.text + line.length, text, n);
  line.length += n;
}

void LinePuts(LineBuffer& line, const char* text) { LinePut(line, text, static_cast<uint32_t>(std::strlen(text))); }

void LineChar(LineBuffer& line, char c) {
  if (LineRoom(line)) line.text[line.length++] = c;
}

namespace {

// Digits come out lowest first and are then reversed. The digit count is a minimum: 0x1A5 with 4
// digits gives "01A5", with 2 it gives "1A5".
void Hex(LineBuffer& line, uint32_t value, uint32_t digits, const char* alphabet) {
  char reversed[8];
  uint32_t n = 0;
  do {
    reversed[n++] = alphabet[value & 0xF];
    value >>= 4;
  } while (value && n < 8);
  while (n < digits && n < 8) reversed[n++] = '0';
  char ordered[8];
  for (uint32_t i = 0; i < n; ++i) ordered[i] = reversed[n - 1 - i];
  LinePut(line, ordered, n);
}

}  // namespace

void LineHexLower(LineBuffer& line, uint32_t value, uint32_t digits) { Hex(line, value, digits, "0123456789abcdef"); }

void LineHexUpper(LineBuffer& line, uint32_t value, uint32_t digits) { Hex(line, value, digits, "0123456789ABCDEF"); }

void LineUnsigned(LineBuffer& line, uint32_t value, uint32_t minDigits) {
  char reversed[10];
  uint32_t n = 0;
  // Running the body once before the test makes 0 print as "0". Ten digits hold the largest 32-bit
  // value, 4294967295.
  do {
    reversed[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value);
  while (n < minDigits && n < 10) reversed[n++] = '0';
  char ordered[10];
  for (uint32_t i = 0; i < n; ++i) ordered[i] = reversed[n - 1 - i];
  LinePut(line, ordered, n);
}
