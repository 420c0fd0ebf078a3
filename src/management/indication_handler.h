// The entry of the adapter session state machine: one completed indication
// buffer at a time, on the MessageThread.
#pragma once

#include <cstdint>

// buffer holds kIndicationBufferSize (3008) bytes.
void HandleIndication(const uint8_t* buffer);
