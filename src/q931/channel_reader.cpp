#include "q931/channel_reader.h"

namespace {

// Octet 3: bit 6 interface identifier present, bit 5 primary rate, bit 3
// exclusive, bit 2 the D-channel, bits 1-0 the channel selection.
constexpr uint8_t kInterfaceIdPresent = 0x40;
constexpr uint8_t kPrimaryRate = 0x20;
constexpr uint8_t kExclusive = 0x08;
constexpr uint8_t kDChannel = 0x04;
constexpr uint8_t kSelectionMask = 0x03;
constexpr uint8_t kSelectionAny = 3;
constexpr uint8_t kExtensionBit = 0x80;
constexpr uint8_t kChannelMap = 0x10;  // octet 3.2: the channel is given by a map

}  // namespace

void ReadChannelField(ByteView contents, ChannelField* channel) {
  uint8_t octet3;
  if (!ReadU8(contents, 0, &octet3)) return;
  channel->exclusive = (octet3 & kExclusive) != 0;
  channel->primaryRate = (octet3 & kPrimaryRate) != 0;
  channel->interfaceIdPresent = (octet3 & kInterfaceIdPresent) != 0;
  channel->dChannel = (octet3 & kDChannel) != 0;
  uint8_t selection = octet3 & kSelectionMask;
  channel->selection = selection;

  // The interface identifier (its last octet has bit 7 set), then on a
  // primary-rate interface octet 3.2 and the channel numbers or map.
  uint32_t p = 1;
  if (channel->interfaceIdPresent) {
    while (p < contents.size && !(U8Or(contents, p) & kExtensionBit)) ++p;
    channel->interfaceIdCut = p >= contents.size;
    ++p;
    channel->interfaceId = SubView(contents, 1, p - 1);
  }
  uint8_t octet32 = 0, octet33 = 0;
  bool hasOctet32 = channel->primaryRate && ReadU8(contents, p, &octet32);
  if (hasOctet32) {
    channel->hasChannelType = true;
    channel->channelCoding = (octet32 >> 5) & 0x03;
    channel->channelMap = (octet32 & kChannelMap) != 0;
    channel->channelType = octet32 & 0x0F;
    channel->channels = SubView(contents, p + 1, contents.size);
  }

  if (channel->dChannel) {
    channel->kind = kChannelD;
    return;
  }
  if (selection == 0) {
    channel->kind = kChannelNoChannel;
    return;
  }
  if (selection == kSelectionAny) {
    channel->kind = kChannelAny;
    return;
  }
  if (!channel->primaryRate) {  // basic rate: B1 or B2
    channel->kind = kChannelB;
    channel->number = selection;
    return;
  }
  // A primary-rate channel number stands in octet 3.3.
  channel->kind = kChannelOther;
  if (!hasOctet32 || !ReadU8(contents, p + 1, &octet33)) return;
  if (octet32 & kChannelMap) return;
  channel->kind = kChannelB;
  channel->number = octet33 & 0x7F;
}
