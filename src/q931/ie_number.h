// The contents of numbers, subaddresses and the connected address.
#pragma once

#include "common/byte_view.h"
#include "common/text_out.h"

// The leading octets in hex, the digits as text.
void DecodeNumberContents(TextOut& out, ByteView contents);
