// The contents of one information element: the dispatch to the decoder of
// its family and the printing forms those decoders share.
#pragma once

#include <cstdint>

#include "common/byte_view.h"
#include "common/text_out.h"

// " %02x" for every octet of the view.
void PrintHexOctets(TextOut& out, ByteView octets);
// " '", the octets as characters as they stand, and "'".
void PrintQuotedText(TextOut& out, ByteView octets);

// Prints the contents of one multi-octet element on the element's line.
// `element` starts at the length octet and holds the length octet and the
// content octets it announces, nothing more. `key` is codeset * 256 + identifier.
void DecodeInformationElement(TextOut& out, uint8_t discriminator, uint16_t key, ByteView element);
