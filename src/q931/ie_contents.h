// Printing forms shared by the element content decoders.
#pragma once

#include "common/byte_view.h"
#include "common/text_out.h"

// " %02x" for every octet of the view.
void PrintHexOctets(TextOut& out, ByteView octets);
// " '", the octets as characters as they stand, and "'".
void PrintQuotedText(TextOut& out, ByteView octets);

// Content decoders by element family; each gets the content octets.
void DecodeCauseContents(TextOut& out, uint8_t discriminator, ByteView contents);
void DecodeNumberContents(TextOut& out, ByteView contents);
