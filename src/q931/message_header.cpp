/*
 * Reads the header octets into a MessageHeader and works out from the length octet where the type
 * octet and the elements lie.
 */
#include "q931/message_header.h"

namespace {
constexpr uint32_t kCallReferenceStart = 2;
constexpr uint8_t kCallReferenceFlag = 0x80;
}  // namespace

void ReadMessageHeader(ByteView message, MessageHeader* header) {
  *header = MessageHeader{};
  header->discriminator = U8Or(message, 0);
  uint8_t length = U8Or(message, 1);
  header->callReferenceLength = length;
  uint8_t first = U8Or(message, kCallReferenceStart);
  if (length == 1) header->callReference = first & 0x7F;
  if (length == 2)
    header->callReference = static_cast<uint16_t>((first & 0x7F) << 8 | U8Or(message, kCallReferenceStart + 1));
  header->callReferenceFlag = length != 0 && (first & kCallReferenceFlag) != 0;
  // A length of 2 puts the type octet at byte 4 and the elements at byte 5.
  uint32_t typeAt = kCallReferenceStart + length;
  header->messageType = U8Or(message, typeAt);
  header->elementsStart = typeAt + 1;
  header->complete = ViewHas(message, 0, typeAt + 1);
}
