#include "q931/q931_decoder.h"

// Placeholder until the message decoder lands.
void DecodeQ931Message(TextOut&, ByteView) {}
