/*
 * Turns an IoctlControlBlock into its 16 bytes and back by shifting, so the host's byte order
 * plays no part.
 */
#include "platform/driver_transport.h"

namespace {
void PutWord(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t GetWord(const uint8_t* p) {
  // Widened before shifting: as a promoted int, a top byte of 0x80 or more would reach the sign
  // bit.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
}  // namespace

void EncodeControlBlock(const IoctlControlBlock& block, uint8_t out[kControlBlockSize]) {
  PutWord(out, block.operation);
  PutWord(out + 4, block.argument);
  PutWord(out + 8, block.reserved1);
  PutWord(out + 12, block.reserved2);
}

void DecodeControlBlock(const uint8_t in[kControlBlockSize], IoctlControlBlock* block) {
  // The offsets must mirror those in EncodeControlBlock.
  block->operation = GetWord(in);
  block->argument = GetWord(in + 4);
  block->reserved1 = GetWord(in + 8);
  block->reserved2 = GetWord(in + 12);
}
