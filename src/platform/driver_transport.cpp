#include "platform/driver_transport.h"

#include "common/byte_put.h"

namespace {
uint32_t GetWord(const uint8_t* p) {
  // Widened before shifting: as a promoted int, a top byte of 0x80 or more would reach the sign
  // bit.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
}  // namespace

void EncodeControlBlock(const IoctlControlBlock& block, uint8_t out[kControlBlockSize]) {
  PutU32LE(out, block.operation);
  PutU32LE(out + 4, block.argument);
  PutU32LE(out + 8, block.reserved1);
  PutU32LE(out + 12, block.reserved2);
}

void DecodeControlBlock(const uint8_t in[kControlBlockSize], IoctlControlBlock* block) {
  // The offsets must mirror those in EncodeControlBlock.
  block->operation = GetWord(in);
  block->argument = GetWord(in + 4);
  block->reserved1 = GetWord(in + 8);
  block->reserved2 = GetWord(in + 12);
}
