// The B-channel named in the qualifier of data, eye and audio records: bit 7
// clear gives the qualifier itself, bit 7 set its one's complement, printed
// with a minus sign ("B2-X", "B-1-X").
#pragma once

#include <cstdint>

struct ChannelNumber {
  uint32_t number;
  bool minus;
};

inline ChannelNumber ChannelFromQualifier(uint8_t qualifier) {
  if (qualifier & 0x80) return ChannelNumber{static_cast<uint32_t>(255 - qualifier), true};
  return ChannelNumber{qualifier, false};
}
