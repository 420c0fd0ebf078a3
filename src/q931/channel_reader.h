// The reader of a Channel Identification element: the channel it names, read
// once for the printed decode and for the fact readers.
#pragma once

#include <cstdint>

#include "common/byte_view.h"

enum ChannelKind : uint8_t {
  kChannelNone = 0,   // no element
  kChannelNoChannel,  // "no channel"
  kChannelAny,        // any channel
  kChannelB,          // a B-channel; number in ChannelField::number
  kChannelD,          // the D-channel
  kChannelOther,      // indicated by a map or in a form not read here
};

struct ChannelField {
  ChannelKind kind = kChannelNone;
  uint8_t number = 0;
  bool exclusive = false;
  bool primaryRate = false;
  // The octets as they stand, for the field decode.
  bool interfaceIdPresent = false;  // octet 3, bit 6
  bool dChannel = false;            // octet 3, bit 2
  uint8_t selection = 0;            // octet 3, bits 1-0
  ByteView interfaceId;             // octets 3.1, up to the one with bit 7 set
  bool interfaceIdCut = false;      // the element ends inside them
  bool hasChannelType = false;      // octet 3.2 (primary rate only)
  uint8_t channelCoding = 0;        // its bits 6-5
  bool channelMap = false;          // its bit 4: the channels are given by a map
  uint8_t channelType = 0;          // its bits 3-0
  ByteView channels;                // octets 3.3 on: channel numbers or the map
};

// `contents`: the element's content octets. An empty element leaves the
// field as it is. A primary-rate element's octets 3.2 and 3.3 are read
// whatever the channel selection says.
void ReadChannelField(ByteView contents, ChannelField* channel);
