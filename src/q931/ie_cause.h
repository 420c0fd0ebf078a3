// The cause element's contents.
#pragma once

#include <cstdint>

#include "common/byte_view.h"
#include "common/text_out.h"

// The content octets in hex and the text of the cause value, from the table of
// the message's signalling variant (by its discriminator).
void DecodeCauseContents(TextOut& out, uint8_t discriminator, ByteView contents);
