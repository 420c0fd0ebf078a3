// The inputs of the targets that take several entries or indications: pieces,
// each a 16-bit little-endian length and that many bytes (shortened to what
// is left); a single last byte is a piece of its own.
#pragma once

#include "common/byte_view.h"

inline ByteView NextPiece(ByteReader& input) {
  uint32_t left = ViewRemaining(input.view, input.pos);
  uint16_t declared = 0;
  if (left >= 2 && TakeU16LE(input, &declared)) {
    left -= 2;
    if (declared < left) left = declared;
  }
  ByteView piece = SubView(input.view, input.pos, left);
  input.pos += left;
  return piece;
}
