// Reassembled event records shown as events: a call that failed (with the
// state it failed in and why) and the outcome of a SPID registration.
#pragma once

#include <cstdint>

#include "common/byte_view.h"
#include "common/text_out.h"

// kind: word 1 of the completing event record; its high byte is the call state.
void PrintCallFailedEvent(TextOut& out, ByteView assembled, uint32_t kind);

// kind's high byte is the outcome; assembled byte 0 counts the SPID's characters.
void PrintSpidEvent(TextOut& out, ByteView assembled, uint32_t kind);
