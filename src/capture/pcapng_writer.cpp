/*
 * Composes each pcapng block whole in one static buffer, then hands it to the stream with a single
 * fwrite, so a length known only at the end can still stand near the start. PcapngBegin comes
 * first, and an interface must be added before a packet names its number. The first failure stays
 * in the shared writer and stops later blocks until PcapngBegin clears it.
 */
#include "capture/pcapng_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace {

constexpr uint32_t kSectionHeaderBlock = 0x0A0D0D0A;
constexpr uint32_t kByteOrderMagic = 0x1A2B3C4D;
constexpr uint32_t kInterfaceBlock = 0x00000001;
constexpr uint32_t kEnhancedPacketBlock = 0x00000006;

constexpr uint16_t kOptionEnd = 0;
constexpr uint16_t kOptionComment = 1;
constexpr uint16_t kOptionUserApplication = 4;  // section header
constexpr uint16_t kOptionInterfaceName = 2;
constexpr uint16_t kOptionTimeResolution = 9;
constexpr uint16_t kOptionPacketFlags = 2;      // enhanced packet block

// A packet block at both limits needs 48 bytes besides packet and comment: 8 to open, 20 of fixed
// fields, 4 for the comment's option header, 8 for the flags, 4 for the end option, 4 for the
// trailing length.
constexpr uint32_t kBlockMax = kPcapngPacketMax + kPcapngCommentMax + 256;

struct Writer {
  FILE* file = nullptr;
  int error = 0;
  uint32_t interfaces = 0;
  uint32_t length = 0;  // of the block being composed
  uint8_t block[kBlockMax];
};

Writer writer;

void PutBytes(const void* data, uint32_t n) {
  if (n > kBlockMax - writer.length) n = kBlockMax - writer.length;
  if (n) std::memcpy(writer.block + writer.length, data, n);
  writer.length += n;
}

void PutU16(uint16_t v) { PutBytes(&v, 2); }  // the section is written in the host's byte order
void PutU32(uint32_t v) { PutBytes(&v, 4); }
// Counts from the block's start; the outer % 4 turns a pad of 4 into 0. Length 33 gets three
// zeros, 32 none.
void PadTo4() {
  static const uint8_t zeros[3] = {};
  PutBytes(zeros, (4 - writer.length % 4) % 4);
}

// The length field holds n without the padding, as readers skip to the next multiple of four
// themselves.
void PutOption(uint16_t code, const void* value, uint16_t n) {
  PutU16(code);
  PutU16(n);
  PutBytes(value, n);
  PadTo4();
}

void BeginBlock(uint32_t type) {
  writer.length = 0;
  PutU32(type);
  PutU32(0);  // total length, filled in by EndBlock
}

// Closes the block with its trailing length and writes it in one call.
int EndBlock() {
  // The total counts both length fields. The section header block has 24 bytes before its options,
  // 16 for the 11-letter name, 4 for the end option and these 4: 48.
  uint32_t total = writer.length + 4;
  PutU32(total);
  std::memcpy(writer.block + 4, &total, 4);
  if (writer.error) return writer.error;
  if (fwrite(writer.block, 1, writer.length, writer.file) != writer.length) writer.error = errno ? errno : EIO;
  return writer.error;
}

}  // namespace

int PcapngBegin(FILE* file) {
  writer.error = 0;
  writer.interfaces = 0;
  writer.file = file;
  if (file == stdout) {
    // Binary data: on Windows the stream must stop turning LF into CR LF.
    fflush(stdout);
    StreamSetBinary(stdout, true);
  }
  BeginBlock(kSectionHeaderBlock);
  PutU32(kByteOrderMagic);
  PutU16(1);  // version 1.0
  PutU16(0);
  PutU32(0xFFFFFFFFu);  // section length not given
  PutU32(0xFFFFFFFFu);
  const char application[] = "vorn-decode";
  PutOption(kOptionUserApplication, application, sizeof application - 1);
  PutOption(kOptionEnd, nullptr, 0);
  return EndBlock();
}

int PcapngAddInterface(uint32_t linkType, const char* name) {
  if (writer.error || writer.interfaces >= kPcapngInterfacesMax) return -1;
  BeginBlock(kInterfaceBlock);
  PutU16(static_cast<uint16_t>(linkType));
  PutU16(0);
  PutU32(0);  // no snapshot length limit
  size_t nameLength = std::strlen(name);
  PutOption(kOptionInterfaceName, name, static_cast<uint16_t>(nameLength > 200 ? 200 : nameLength));
  // Time stamps count units of 10^-9 s; without this option readers assume microseconds.
  const uint8_t nanoseconds = 9;
  PutOption(kOptionTimeResolution, &nanoseconds, 1);
  PutOption(kOptionEnd, nullptr, 0);
  if (EndBlock()) return -1;
  // A reader numbers interfaces by the order of their blocks, so the count moves only once the
  // block is written.
  return static_cast<int>(writer.interfaces++);
}

int PcapngWritePacket(uint32_t interface, uint64_t nanoseconds, ByteView header, ByteView data,
                      uint32_t originalLength, uint32_t directionFlags, ByteView comment) {
  if (writer.error) return writer.error;
  uint32_t headerBytes = header.size < kPcapngPacketMax ? header.size : kPcapngPacketMax;
  // The header takes its room first: after 16 header bytes at most 65520 of data fit.
  uint32_t dataBytes = data.size < kPcapngPacketMax - headerBytes ? data.size : kPcapngPacketMax - headerBytes;
  uint32_t captured = headerBytes + dataBytes;
  BeginBlock(kEnhancedPacketBlock);
  PutU32(interface);
  PutU32(static_cast<uint32_t>(nanoseconds >> 32));
  PutU32(static_cast<uint32_t>(nanoseconds));
  PutU32(captured);
  PutU32(originalLength > captured ? originalLength : captured);
  if (headerBytes) PutBytes(header.data, headerBytes);
  if (dataBytes) PutBytes(data.data, dataBytes);
  PadTo4();
  uint32_t commentBytes = comment.size < kPcapngCommentMax ? comment.size : kPcapngCommentMax;
  if (commentBytes) PutOption(kOptionComment, comment.data, static_cast<uint16_t>(commentBytes));
  if (directionFlags) PutOption(kOptionPacketFlags, &directionFlags, 4);
  // The end option is written only to close a list that has options.
  if (directionFlags || commentBytes) PutOption(kOptionEnd, nullptr, 0);
  return EndBlock();
}

int PcapngError() { return writer.error; }

int PcapngFlush() {
  if (!writer.file || writer.error) return writer.error;
  errno = 0;
  if (fflush(writer.file) != 0) writer.error = errno ? errno : EIO;
  return writer.error;
}

int PcapngEnd() {
  if (!writer.file) return writer.error;
  errno = 0;
  // ferror also reports a failure of an earlier write that this flush no longer shows.
  bool failed = fflush(writer.file) != 0 || ferror(writer.file);
  if (failed && !writer.error) writer.error = errno ? errno : EIO;
  if (writer.file == stdout) StreamSetBinary(stdout, false);  // text may follow (--calls)
  writer.file = nullptr;
  return writer.error;
}
