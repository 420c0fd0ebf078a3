// The header of a Q.931-family message: protocol discriminator, call
// reference and message type, read once for the printed decode and for the
// fact readers.
#pragma once

#include <cstdint>

#include "common/byte_view.h"

struct MessageHeader {
  // The discriminator, the length octet, the call reference and the type
  // octet all lie inside the message. The fields are read (as 0 where the
  // message ends) either way.
  bool complete = false;
  uint8_t discriminator = 0;
  uint8_t callReferenceLength = 0;  // octet 1 as it stands
  uint16_t callReference = 0;       // without the flag; 0 for lengths other than 1 and 2
  bool callReferenceFlag = false;   // bit 7 of the first call-reference octet
  uint8_t messageType = 0;
  uint32_t elementsStart = 0;       // where the information elements start
};

void ReadMessageHeader(ByteView message, MessageHeader* header);
