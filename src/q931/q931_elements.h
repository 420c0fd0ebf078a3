// Information elements of a Q.931-family message: the walk over the elements
// with its codeset shifts, and the decoding of one element's contents.
#pragma once

#include <cstdint>

#include "common/byte_view.h"
#include "common/text_out.h"

// Walks the elements of `message` (its size is the message length) from byte
// `start` on: each element on a new line, indented by 28 blanks, with its name
// and contents. The discriminator selects the cause texts.
void WalkInformationElements(TextOut& out, ByteView message, uint32_t start, uint8_t discriminator);

// Prints the contents of one multi-octet element on the element's line.
// `element` starts at the length octet and holds the length octet and the
// content octets it announces, nothing more. `key` is codeset * 256 + identifier.
void DecodeInformationElement(TextOut& out, uint8_t discriminator, uint16_t key, ByteView element);
