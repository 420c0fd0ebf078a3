// The channel a Channel Identification element names, read once for the
// printed decode and for the fact readers.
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
};

// `contents`: the element's content octets. An empty element leaves the
// field as it is.
void ReadChannelField(ByteView contents, ChannelField* channel);
