// Little-endian writers into a buffer the caller has sized: the byte order
// of trace entries, of the capture files and of the driver's words.
#pragma once

#include <cstdint>

inline void PutU16LE(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

inline void PutU32LE(uint8_t* at, uint32_t value) {
  PutU16LE(at, value & 0xFFFF);
  PutU16LE(at + 2, value >> 16);
}
