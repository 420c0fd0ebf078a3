// Q.931-family layer-3 messages.
#pragma once

#include <cstdint>

#include "common/byte_view.h"
#include "common/text_out.h"

// Decodes the assembled signalling record (kind word, ignored word, then the
// message from byte 4 on; assembled.size is the assembled length A): header on
// the current line, each information element on a line of its own. Prints no
// final newline.
void DecodeQ931Message(TextOut& out, ByteView assembled);

// The same for a layer-3 message on its own (from the discriminator on), as a
// D-channel frame carries it.
void DecodeQ931Layer3(TextOut& out, ByteView message);
// The message's fields alone, gathered as DecodeQ931Layer3 gathers them
// (--json, -Y), without its text: the message of a D-channel frame.
void GatherQ931Fields(ByteView message);

// The short name the message line shows for a message type ("SETUP",
// "CONN", "REL_COM"), or nullptr when the type has none.
const char* Q931MessageTypeName(uint8_t messageType);
