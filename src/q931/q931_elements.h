// Information elements of a Q.931-family message: the walk over the elements
// with its codeset shifts.
#pragma once

#include <cstdint>

#include "common/byte_view.h"
#include "common/text_out.h"

// Walks the elements of `message` (its size is the message length) from byte
// `start` on: each element on a new line, indented by 28 blanks, with its name
// and contents. The discriminator selects the cause texts.
void WalkInformationElements(TextOut& out, ByteView message, uint32_t start, uint8_t discriminator);

// The same walk for the fields alone (gathered, not printed): what a frame's
// message gives when only its fields are wanted. `scratch` takes what the
// printers would write and is not shown.
void GatherElementFields(TextOut& scratch, ByteView message, uint32_t start, uint8_t discriminator);
