// The printing forms the element content decoders share.
#pragma once

#include <cstdint>

#include "common/byte_view.h"
#include "common/text_out.h"

// " '", the octets as characters as they stand, and "'".
void PrintQuotedText(TextOut& out, ByteView octets);
