// The two number readings of the command line and the keyboard prompts.
#pragma once

#include <cstdint>

// The leading decimal number as the standard conversion to int reads it:
// blanks, an optional sign, digits; 0 when there is none. Values beyond the
// int range give its nearest end instead of an undefined result.
int32_t ParseDecimal(const char* text);

// The text read like the scan conversion "%lx": blanks, an optional sign, an
// optional 0x, hexadecimal digits, with a 32-bit unsigned long. Returns false
// when there is no hexadecimal number; a value beyond 32 bits gives all ones.
bool ParseHex(const char* text, uint32_t* value);
