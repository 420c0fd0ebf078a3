// Argument files (-@<file>): the file read in blocks through the bounded
// reader, and the tokenizer that cuts it into arguments.
#pragma once

#include <cstdint>
#include <cstdio>

#include "common/byte_view.h"

constexpr uint32_t kArgumentTokenMax = 255;

struct ArgumentFile {
  FILE* file = nullptr;
  uint8_t block[4096];
  ByteView view;
  uint32_t position = 0;
};

enum ArgumentTokenResult {
  kArgumentEnd,      // the file holds no further token
  kArgumentToken,    // a token was read
  kArgumentTooLong,  // a token holds more than 255 characters
};

// Opens the file for reading in binary mode; false when it cannot be opened.
bool ArgumentFileOpen(ArgumentFile& f, const char* name);
void ArgumentFileClose(ArgumentFile& f);

// The next token into token (terminated). endedFile tells whether the end of
// the file was reached while the token was read, so that nothing at all stands
// behind it.
ArgumentTokenResult ArgumentFileNextToken(ArgumentFile& f, char token[kArgumentTokenMax + 1], bool* endedFile);
