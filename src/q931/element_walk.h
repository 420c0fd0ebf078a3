// The steps of the walk over a message's information elements, with the
// codeset shifts: one piece for the printed decode and for every reader of
// facts from a message.
#pragma once

#include <cstdint>

#include "common/byte_view.h"

struct ElementWalk {
  ByteView message;
  uint32_t position = 0;
  uint8_t codeset = 0;  // the codeset of the current element
  uint8_t shift = 0;    // bits 0-2: the locked codeset; bit 7: a shift was just seen
};

struct ElementStep {
  uint8_t octet = 0;       // the element's first octet
  uint8_t identifier = 0;  // single-octet elements masked with 0xF1
  uint8_t codeset = 0;     // the codeset the element belongs to
  bool isShift = false;    // a shift element; the walk has applied it
  bool fits = false;       // the whole element lies inside the message
  ByteView element;        // from the length octet on; empty for single-octet elements
};

inline ElementWalk StartElementWalk(ByteView message, uint32_t start) {
  ElementWalk walk;
  walk.message = message;
  walk.position = start;
  return walk;
}

// The next element, or false at the end of the message. An element that does
// not fit is the last step of the walk.
bool NextElement(ElementWalk& walk, ElementStep* step);
