#include "capture/capture_reader.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "common/byte_put.h"
#include "common/record_types.h"
#include "decode/lapd_frame.h"
#include "capture/capture_file.h"
#include "platform/platform.h"

namespace {

// pcapng block types and the fields that vorn-decode reads.
constexpr uint32_t kBlockSectionHeader = 0x0A0D0D0Au;
constexpr uint32_t kBlockInterface = 1;
constexpr uint32_t kBlockOldPacket = 2;
constexpr uint32_t kBlockSimplePacket = 3;
constexpr uint32_t kBlockEnhancedPacket = 6;
constexpr uint32_t kByteOrderMagic = 0x1A2B3C4Du;
constexpr uint32_t kBlockHeaderSize = 8;    // type and length
constexpr uint32_t kBlockFrameSize = 12;    // type, length and the length again at the end
constexpr uint32_t kSectionHeaderMin = 28;  // with byte-order magic, version and section length
constexpr uint16_t kOptionEnd = 0;
constexpr uint16_t kOptionTimeResolution = 9;  // interface description
constexpr uint16_t kOptionTimeOffset = 14;
constexpr uint16_t kOptionPacketFlags = 2;     // enhanced packet
constexpr uint32_t kReadChunk = 65536;         // skipped blocks are read in pieces of this size

// The signalling direction words of the part made from a frame.
constexpr uint16_t kPartSent = kSignallingSent;
constexpr uint16_t kPartReceived = kSignallingReceived;

constexpr uint64_t kNanosecondsPerSecond = 1000000000u;
constexpr uint64_t kMillisecondsPerDay = 86400000u;

void Fail(CaptureFault* fault, uint64_t offset, const char* format, ...) __attribute__((format(printf, 3, 4)));

void Fail(CaptureFault* fault, uint64_t offset, const char* format, ...) {
  fault->offset = offset;
  va_list args;
  va_start(args, format);
  vsnprintf(fault->text, sizeof fault->text, format, args);
  va_end(args);
}

// Fills the buffer from standard input with what it has: a pipe gives what
// was written to it so far, after the caller's output went out.
size_t ReadAvailable(CaptureReader& reader) {
  if (reader.streamFailed) return 0;
  if (reader.beforeWait) reader.beforeWait();
  errno = 0;
  long got = StreamReadAvailable(reader.file, reader.streamBuffer, sizeof reader.streamBuffer);
  if (got >= 0) return static_cast<size_t>(got);
  reader.streamFailed = true;
  reader.streamError = errno ? errno : EIO;
  return 0;
}

// Reads n bytes; returns how many there were (fewer only at the end or on an error).
// The file is read in pieces of the reader's buffer, so that most records
// cost a copy and no call into the stream.
size_t ReadBytes(CaptureReader& reader, uint8_t* out, size_t n) {
  size_t done = 0;
  while (done < n) {
    if (reader.bufferBegin == reader.bufferEnd) {
      size_t got = reader.streamed ? ReadAvailable(reader)
                                   : fread(reader.streamBuffer, 1, sizeof reader.streamBuffer, reader.file);
      reader.bufferBegin = 0;
      reader.bufferEnd = static_cast<uint32_t>(got);
      if (got == 0) break;
    }
    size_t take = reader.bufferEnd - reader.bufferBegin;
    if (take > n - done) take = n - done;
    std::memcpy(out + done, reader.streamBuffer + reader.bufferBegin, take);
    reader.bufferBegin += static_cast<uint32_t>(take);
    done += take;
  }
  reader.offset += done;
  return done;
}

// n bytes handed out where they lie in the read-ahead buffer, or nullptr
// when fewer are waiting there (ReadBytes then collects them).
const uint8_t* ReadInPlace(CaptureReader& reader, uint32_t n) {
  if (reader.bufferEnd - reader.bufferBegin < n) return nullptr;
  const uint8_t* at = reader.streamBuffer + reader.bufferBegin;
  reader.bufferBegin += n;
  reader.offset += n;
  return at;
}

bool ReadFailed(const CaptureReader& reader) {
  if (reader.streamed) {
    if (reader.streamFailed) errno = reader.streamError;
    return reader.streamFailed;
  }
  return ferror(reader.file) != 0;
}

// In a growing file the end inside what begins at `start` is where the
// writer has come to: noted, to be read again from there.
bool CutAtEnd(CaptureReader& reader, uint64_t start) {
  if (!reader.growing || ReadFailed(reader)) return false;
  reader.cut = true;
  reader.cutAt = start;
  return true;
}

// A short read: a read error of the file, or its end inside what `what` names.
void FailShort(CaptureReader& reader, CaptureFault* fault, uint64_t start, const char* what, size_t got, size_t want) {
  if (CutAtEnd(reader, start)) {
    Fail(fault, start, "%s cut at the end of the file", what);
    return;
  }
  if (ReadFailed(reader))
    Fail(fault, reader.offset, "read error (%s)", strerror(errno ? errno : EIO));
  else
    Fail(fault, start, "file ends inside %s (%u of %u bytes)", what, static_cast<unsigned>(got),
         static_cast<unsigned>(want));
}

// Inlined: these run several times for every block.
inline __attribute__((always_inline)) uint16_t Field16(ByteView v, uint32_t offset, bool swapped) {
  uint16_t value = 0;
  if (swapped)
    ReadU16BE(v, offset, &value);
  else
    ReadU16LE(v, offset, &value);
  return value;
}

inline __attribute__((always_inline)) uint32_t Field32(ByteView v, uint32_t offset, bool swapped) {
  uint32_t value = 0;
  if (swapped)
    ReadU32BE(v, offset, &value);
  else
    ReadU32LE(v, offset, &value);
  return value;
}

bool IsPcapMagic(uint32_t magic) {
  return magic == kCaptureMagic || magic == kCaptureMagicSwapped || magic == kCaptureMagicNanoseconds ||
         magic == kCaptureMagicNanosecondsSwapped;
}

bool LinkTypeRead(uint32_t linkType) {
  return linkType == kLinkTypeTraceEntries || linkType == kLinkTypeLinuxLapd || linkType == kLinkTypeLapd ||
         linkType == kLinkTypeUpperPdu;
}

void FailLinkType(CaptureFault* fault, uint64_t offset, uint32_t linkType) {
  Fail(fault, offset, "link type %u is not one of 147 (trace entries), 177 (LINUX_LAPD), 203 (LAPD), 252 (q931)",
       linkType);
}

// The classic file header; its first `have` bytes (4 or a record header's
// 16) are read (at `start`).
int ReadPcapHeader(CaptureReader& reader, const uint8_t* first, uint32_t have, uint64_t start, CaptureFault* fault) {
  uint8_t header[kCaptureFileHeaderSize];
  std::memcpy(header, first, have);
  size_t got = have + ReadBytes(reader, header + have, sizeof header - have);
  if (got < sizeof header) {
    if (start == 0 && !ReadFailed(reader) && !CutAtEnd(reader, 0)) {
      Fail(fault, 0, "not a capture file: it ends inside the file header (%u of %u bytes)", static_cast<unsigned>(got),
           kCaptureFileHeaderSize);
      return 1;
    }
    FailShort(reader, fault, start, "a file header", got, sizeof header);
    return 1;
  }
  uint32_t magic = U32LEOr(MakeByteView(header, 4), 0);
  reader.format = kCaptureFormatPcap;
  reader.swapped = magic == kCaptureMagicSwapped || magic == kCaptureMagicNanosecondsSwapped;
  reader.nanoseconds = magic == kCaptureMagicNanoseconds || magic == kCaptureMagicNanosecondsSwapped;
  // The upper four bits of the link-type field may carry frame check sequence details.
  uint32_t linkType = Field32(MakeByteView(header, sizeof header), 20, reader.swapped) & 0x0FFFFFFFu;
  if (!LinkTypeRead(linkType)) {
    FailLinkType(fault, start + 20, linkType);
    return 1;
  }
  reader.pcapLinkType = linkType;
  reader.pcapSnapLength = Field32(MakeByteView(header, sizeof header), 16, reader.swapped);
  return 0;
}

// Checks the length repeated at the end of a block (`trailer`) against the one at its start.
int CheckBlockTrailer(uint32_t trailer, uint32_t length, uint64_t start, CaptureFault* fault) {
  if (trailer == length) return 0;
  Fail(fault, start, "block length %u at the end is not the %u at the start", trailer, length);
  return 1;
}

// Reads the rest of a block of `length` bytes whose first `have` bytes are
// in reader.data, and checks the length repeated at its end.
int ReadBlockBody(CaptureReader& reader, uint32_t have, uint32_t length, uint64_t start, bool swapped,
                  CaptureFault* fault) {
  size_t got = have + ReadBytes(reader, reader.data + have, length - have);
  if (got < length) {
    FailShort(reader, fault, start, "a block", got, length);
    return 1;
  }
  return CheckBlockTrailer(Field32(MakeByteView(reader.data, length), length - 4, swapped), length, start, fault);
}

// A block that nothing here reads: read through in pieces, whatever its size.
int SkipBlockBody(CaptureReader& reader, uint32_t have, uint32_t length, uint64_t start, bool swapped,
                  CaptureFault* fault) {
  uint32_t left = length - have;
  uint32_t got = have;
  while (left > 4) {
    uint32_t n = left - 4 < kReadChunk ? left - 4 : kReadChunk;
    size_t read = ReadBytes(reader, reader.data, n);
    got += static_cast<uint32_t>(read);
    if (read < n) {
      FailShort(reader, fault, start, "a block", got, length);
      return 1;
    }
    left -= n;
  }
  size_t read = ReadBytes(reader, reader.data, 4);
  if (read < 4) {
    FailShort(reader, fault, start, "a block", got + read, length);
    return 1;
  }
  return CheckBlockTrailer(Field32(MakeByteView(reader.data, 4), 0, swapped), length, start, fault);
}

// A section header block; its first `have` bytes (4 or 16) are in
// reader.data (read at `start`).
int ReadSectionHeader(CaptureReader& reader, uint32_t have, uint64_t start, CaptureFault* fault) {
  size_t got = have >= 12 ? have : have + ReadBytes(reader, reader.data + have, 12 - have);
  if (got < 12) {
    FailShort(reader, fault, start, "a section header", got, kSectionHeaderMin);
    return 1;
  }
  ByteView head = MakeByteView(reader.data, 12);
  uint32_t order = U32LEOr(head, 8);
  bool swapped;
  if (order == kByteOrderMagic)
    swapped = false;
  else if (order == 0x4D3C2B1Au)
    swapped = true;
  else {
    Fail(fault, start, "section header with the byte-order magic %08x", order);
    return 1;
  }
  uint32_t length = Field32(head, 4, swapped);
  if (length < kSectionHeaderMin || length % 4 != 0 || length > kCaptureBlockMax) {
    Fail(fault, start, "section header length %u does not fit", length);
    return 1;
  }
  if (ReadBlockBody(reader, static_cast<uint32_t>(got), length, start, swapped, fault)) return 1;
  uint16_t major = Field16(MakeByteView(reader.data, length), 12, swapped);
  if (major != 1) {
    Fail(fault, start, "pcapng version %u is not 1", major);
    return 1;
  }
  reader.format = kCaptureFormatPcapng;
  reader.swapped = swapped;
  reader.interfaces = 0;
  return 0;
}

// Calls visit(code, value) for each option in [offset, end) of the block;
// an option that does not fit ends the list.
template <typename Visit>
void ForEachOption(const CaptureReader& reader, ByteView block, uint32_t offset, Visit visit) {
  while (ViewHas(block, offset, 4)) {
    uint16_t code = Field16(block, offset, reader.swapped);
    uint16_t length = Field16(block, offset + 2, reader.swapped);
    if (code == kOptionEnd || !ViewHas(block, offset + 4, length)) return;
    visit(code, SubView(block, offset + 4, length));
    offset += 4 + ((length + 3u) & ~3u);
  }
}

int ReadInterface(CaptureReader& reader, ByteView block, uint64_t start, CaptureFault* fault) {
  // Link type, reserved, snap length and the trailing length: 20 bytes at least.
  if (!ViewHas(block, 8, 12)) {
    Fail(fault, start, "interface description of %u bytes is too short", block.size);
    return 1;
  }
  if (reader.interfaces >= kCaptureInterfacesMax) {
    Fail(fault, start, "more than %u interfaces in one section", kCaptureInterfacesMax);
    return 1;
  }
  uint32_t linkType = Field16(block, 8, reader.swapped);
  if (!LinkTypeRead(linkType)) {
    FailLinkType(fault, start + 8, linkType);
    return 1;
  }
  CaptureInterface& i = reader.interface[reader.interfaces++];
  i = CaptureInterface{};
  i.linkType = linkType;
  ForEachOption(reader, SubView(block, 0, block.size - 4), 16, [&](uint16_t code, ByteView value) {
    if (code == kOptionTimeResolution && value.size >= 1) {
      i.binaryResolution = (value.data[0] & 0x80) != 0;
      i.exponent = value.data[0] & 0x7F;
    } else if (code == kOptionTimeOffset && value.size >= 8) {
      uint64_t high = Field32(value, 0, reader.swapped);
      uint64_t low = Field32(value, 4, reader.swapped);
      i.offsetSeconds = static_cast<int64_t>(high << 32 | low);
    }
  });
  return 0;
}

uint64_t PowerOfTen(uint32_t n) {
  uint64_t p = 1;
  while (n--) p *= 10;
  return p;
}

// A time stamp in the interface's units as nanoseconds since 1970, exact to
// the nanosecond (cut, not rounded) for every resolution if_tsresol can give:
// 2^-127 .. 1 s and 10^-127 .. 1 s. The product of a 64-bit count and 10^9
// needs 94 bits, so binary units go through 128-bit arithmetic; a decimal
// count finer than 10^-28 s is below one nanosecond whatever its value.
uint64_t StampNanoseconds(const CaptureInterface& i, uint64_t units) {
  uint64_t ns;
  if (i.binaryResolution) {
    unsigned __int128 scaled = static_cast<unsigned __int128>(units) * kNanosecondsPerSecond;
    ns = static_cast<uint64_t>(scaled >> i.exponent);
  } else if (i.exponent <= 9) {
    ns = units * PowerOfTen(9 - i.exponent);
  } else if (i.exponent <= 28) {
    ns = units / PowerOfTen(i.exponent - 9);
  } else {
    ns = 0;  // units of 10^-29 s or finer: any 64-bit count is below a nanosecond
  }
  return ns + static_cast<uint64_t>(i.offsetSeconds) * kNanosecondsPerSecond;
}

// A trace entry of the record type with the bytes after its word 1 (a count
// for frames, kind and count for parts); returns its size.
uint32_t MakeEntry(uint8_t* out, uint32_t timeStamp, uint16_t codeWord, ByteView words, ByteView bytes) {
  uint32_t room = kCaptureMadeEntrySize - kEntryWord1 - words.size;
  uint32_t n = bytes.size < room ? bytes.size : room;
  PutU32LE(out + kEntryTimeStamp, timeStamp);
  PutU16LE(out + kEntryLength, words.size + n);
  PutU16LE(out + kEntryRecordType, codeWord);
  std::memcpy(out + kEntryWord1, words.data, words.size);
  if (n) std::memcpy(out + kEntryWord1 + words.size, bytes.data, n);
  return kEntryWord1 + words.size + n;
}

// A complete one-part signalling record of the message, kept for the next
// read: kind and count, then the assembled bytes (direction word, a word
// nobody reads, the message). Qualifier 2: it opens a sequence of its own.
void MakeSignallingPart(CaptureReader& reader, uint32_t timeStamp, uint16_t direction, ByteView message,
                        uint32_t controller, uint32_t linkType) {
  uint8_t bytes[kCaptureMadeEntrySize];
  PutU16LE(bytes, direction);
  PutU16LE(bytes + 2, 0);
  uint32_t kept = CopyBytes(message, 0, bytes + kAssembledMessageStart,
                            kCaptureMadeEntrySize - kEntryWord3 - kAssembledMessageStart);
  uint8_t words[4];
  PutU16LE(words, kAssembledSignalling);
  PutU16LE(words + 2, kAssembledMessageStart + kept);
  reader.partSize = MakeEntry(reader.part, timeStamp, CodeWord(kRecordSignallingPart, 2), MakeByteView(words, 4),
                              MakeByteView(bytes, kAssembledMessageStart + kept));
  reader.partPending = true;
  reader.partController = controller;
  reader.partLinkType = linkType;
}

uint32_t DayMilliseconds(uint64_t nanoseconds) {
  return static_cast<uint32_t>(nanoseconds / 1000000u % kMillisecondsPerDay);
}

// The upper-layer message of an exported PDU for the "q931" dissector.
bool UpperPduQ931(ByteView packet, ByteView* message) {
  uint32_t at = 0;
  bool q931 = false;
  while (ViewHas(packet, at, 4)) {
    uint16_t tag = 0, length = 0;
    ReadU16BE(packet, at, &tag);
    ReadU16BE(packet, at + 2, &length);
    at += 4;
    if (tag == kUpperPduTagEnd) {
      *message = SubView(packet, at, packet.size);
      return q931;
    }
    if (!ViewHas(packet, at, length)) return false;
    if (tag == kUpperPduTagDissector) {
      ByteView name = SubView(packet, at, length);
      uint32_t n = TextLengthAt(name, 0, name.size);
      q931 = n == 4 && std::memcmp(name.data, "q931", 4) == 0;
    }
    at += length;
  }
  return false;
}

// Turns one packet into the record (and maybe a pending part). Returns 1 with
// a record, 0 for a packet that gives none.
int MakeRecord(CaptureReader& reader, uint32_t linkType, uint32_t interface, uint64_t nanoseconds,
               uint32_t directionFlags, ByteView packet, uint64_t start, CaptureRecord* record, CaptureFault* fault) {
  record->nanoseconds = nanoseconds;
  record->linkType = linkType;
  record->note = kCaptureNoteNone;
  reader.lastNanoseconds = nanoseconds;
  if (linkType == kLinkTypeTraceEntries) {
    if (packet.size < kCaptureEntryHeaderSize) {
      Fail(fault, start, "record of %u bytes is too short for a trace entry", packet.size);
      return -1;
    }
    record->controller = U16LEOr(packet, 0);
    record->note = U16LEOr(packet, kCaptureNoteOffset);
    record->entry = SubView(packet, kCaptureEntryHeaderSize, packet.size - kCaptureEntryHeaderSize);
    return 1;
  }
  record->controller = interface;
  uint32_t timeStamp = DayMilliseconds(nanoseconds);
  uint32_t direction = directionFlags & kPacketDirectionMask;
  if (linkType == kLinkTypeUpperPdu) {
    ByteView message;
    if (!UpperPduQ931(packet, &message)) return 0;
    uint16_t word = direction == kPacketOutbound ? kPartSent
                    : direction == kPacketInbound ? kPartReceived
                                                  : kSignallingUnknown;
    MakeSignallingPart(reader, timeStamp, word, message, interface, linkType);
    reader.partPending = false;
    record->entry = MakeByteView(reader.part, reader.partSize);
    return 1;
  }
  ByteView frame = packet;
  bool sent;
  if (linkType == kLinkTypeLinuxLapd) {
    uint16_t type = 0;
    ReadU16BE(packet, 0, &type);
    frame = SubView(packet, kLinuxLapdHeaderSize, packet.size);
    sent = type == kLinuxLapdSentByUs;
  } else if (direction != 0) {
    sent = direction == kPacketOutbound;
  } else {
    sent = LapdSenderOf(frame) == kLapdSenderUser;
  }
  uint8_t count[2];
  PutU16LE(count, frame.size);
  uint32_t size = MakeEntry(reader.made, timeStamp, CodeWord(sent ? kRecordDChannelSent : kRecordDChannelReceived, 0),
                            MakeByteView(count, 2), frame);
  record->entry = MakeByteView(reader.made, size);
  ByteView message;
  if (LapdFrameMessage(frame, &message) && message.size)
    MakeSignallingPart(reader, timeStamp, sent ? kPartSent : kPartReceived, message, interface, linkType);
  return 1;
}

// Reads the rest of a classic record header whose first four bytes are in
// `header`. Returns 0, or -1 with the fault filled.
int ReadPcapRecordHeader(CaptureReader& reader, uint8_t* header, uint64_t start, CaptureFault* fault) {
  size_t got = 4 + ReadBytes(reader, header + 4, kCaptureRecordHeaderSize - 4);
  if (got < kCaptureRecordHeaderSize) {
    FailShort(reader, fault, start, "a record header", got, kCaptureRecordHeaderSize);
    return -1;
  }
  return 0;
}

// Whether the 16 bytes could be a record header of the file being read: a
// record's seconds may happen to equal a magic number (0x4D3CB2A1 is
// 2011-01-23 22:58:41 UTC), and tshark reads such a record as a record.
bool RecordHeaderCanStand(const CaptureReader& reader, const uint8_t* header) {
  uint32_t length = Field32(MakeByteView(header, kCaptureRecordHeaderSize), 8, reader.swapped);
  if (length > kCaptureRecordMax) return false;
  if (reader.pcapSnapLength != 0 && length > reader.pcapSnapLength) return false;
  return reader.pcapLinkType != kLinkTypeTraceEntries || length >= kCaptureEntryHeaderSize;
}

// Whether the 16 bytes begin a classic file header: magic and version 2.4.
bool BeginsPcapHeader(const uint8_t* header) {
  uint32_t magic = U32LEOr(MakeByteView(header, 4), 0);
  bool swapped = magic == kCaptureMagicSwapped || magic == kCaptureMagicNanosecondsSwapped;
  ByteView h = MakeByteView(header, kCaptureRecordHeaderSize);
  return IsPcapMagic(magic) && Field16(h, 4, swapped) == 2 && Field16(h, 6, swapped) == 4;
}

// One classic record; its header is in `header` (read at `start`).
int ReadPcapRecord(CaptureReader& reader, const uint8_t* header, uint64_t start, CaptureRecord* record,
                   CaptureFault* fault) {
  size_t got;
  ByteView h = MakeByteView(header, kCaptureRecordHeaderSize);
  uint32_t length = Field32(h, 8, reader.swapped);
  if (reader.pcapLinkType == kLinkTypeTraceEntries && length < kCaptureEntryHeaderSize) {
    Fail(fault, start, "record of %u bytes is too short for a trace entry", length);
    return -1;
  }
  if (length > kCaptureRecordMax) {
    Fail(fault, start, "record length %u is beyond %u", length, kCaptureRecordMax);
    return -1;
  }
  const uint8_t* data = ReadInPlace(reader, length);
  if (!data) {
    got = ReadBytes(reader, reader.data, length);
    if (got < length) {
      FailShort(reader, fault, start, "a record", got, length);
      return -1;
    }
    data = reader.data;
  }
  uint64_t fraction = Field32(h, 4, reader.swapped);
  uint64_t ns = static_cast<uint64_t>(Field32(h, 0, reader.swapped)) * kNanosecondsPerSecond +
                (reader.nanoseconds ? fraction : fraction * 1000u);
  return MakeRecord(reader, reader.pcapLinkType, 0, ns, 0, MakeByteView(data, length), start, record, fault);
}

// A packet block of the section (enhanced, simple or the old packet block).
int ReadPacketBlock(CaptureReader& reader, uint32_t type, ByteView block, uint64_t start, CaptureRecord* record,
                    CaptureFault* fault) {
  uint32_t interface = 0, captured = 0, dataAt = 0;
  uint64_t units = 0;
  bool stamped = true;
  if (type == kBlockSimplePacket) {
    // The original length and the trailing length: 16 bytes at least.
    if (!ViewHas(block, 8, 8)) {
      Fail(fault, start, "simple packet block of %u bytes is too short", block.size);
      return -1;
    }
    dataAt = 12;
    captured = block.size - 4 - dataAt;
    uint32_t original = Field32(block, 8, reader.swapped);
    if (original < captured) captured = original;
    stamped = false;
  } else {
    // Interface, time stamp, both lengths and the trailing length: 32 bytes at least.
    if (!ViewHas(block, 8, 24)) {
      Fail(fault, start, "packet block of %u bytes is too short", block.size);
      return -1;
    }
    if (type == kBlockOldPacket)
      interface = Field16(block, 8, reader.swapped);
    else
      interface = Field32(block, 8, reader.swapped);
    units = static_cast<uint64_t>(Field32(block, 12, reader.swapped)) << 32 | Field32(block, 16, reader.swapped);
    captured = Field32(block, 20, reader.swapped);
    dataAt = 28;
    if (captured > block.size - 4 - dataAt) {
      Fail(fault, start, "packet of %u bytes does not fit in its block of %u", captured, block.size);
      return -1;
    }
  }
  if (interface >= reader.interfaces) {
    Fail(fault, start, "packet of interface %u, but the section describes %u", interface, reader.interfaces);
    return -1;
  }
  const CaptureInterface& i = reader.interface[interface];
  ByteView packet = SubView(block, dataAt, captured);
  uint32_t flags = 0;
  if (type == kBlockEnhancedPacket && i.linkType != kLinkTypeTraceEntries) {
    uint32_t optionsAt = dataAt + ((captured + 3u) & ~3u);
    ForEachOption(reader, SubView(block, 0, block.size - 4), optionsAt, [&](uint16_t code, ByteView value) {
      if (code == kOptionPacketFlags && value.size >= 4) flags = Field32(value, 0, reader.swapped);
    });
  }
  uint64_t ns = stamped ? StampNanoseconds(i, units) : reader.lastNanoseconds;
  return MakeRecord(reader, i.linkType, interface, ns, flags, packet, start, record, fault);
}

// One pcapng block; its first four bytes (the type) are in reader.data.
int ReadBlock(CaptureReader& reader, uint64_t start, CaptureRecord* record, CaptureFault* fault) {
  size_t got = 4 + ReadBytes(reader, reader.data + 4, 4);
  if (got < kBlockHeaderSize) {
    FailShort(reader, fault, start, "a block header", got, kBlockHeaderSize);
    return -1;
  }
  ByteView head = MakeByteView(reader.data, kBlockHeaderSize);
  uint32_t type = Field32(head, 0, reader.swapped);
  uint32_t length = Field32(head, 4, reader.swapped);
  if (length < kBlockFrameSize || length % 4 != 0) {
    Fail(fault, start, "block length %u does not fit", length);
    return -1;
  }
  bool wanted = type == kBlockInterface || type == kBlockOldPacket || type == kBlockSimplePacket ||
                type == kBlockEnhancedPacket;
  if (!wanted) return SkipBlockBody(reader, kBlockHeaderSize, length, start, reader.swapped, fault) ? -1 : 0;
  if (length > kCaptureBlockMax) {
    Fail(fault, start, "block length %u is beyond %u", length, kCaptureBlockMax);
    return -1;
  }
  // The block where it lies in the read-ahead buffer when its header came
  // from there too (no refill since: at least its 8 bytes before the rest).
  ByteView block;
  const uint8_t* rest = reader.bufferBegin >= kBlockHeaderSize ? ReadInPlace(reader, length - kBlockHeaderSize) : nullptr;
  if (rest) {
    block = MakeByteView(rest - kBlockHeaderSize, length);
    if (CheckBlockTrailer(Field32(block, length - 4, reader.swapped), length, start, fault)) return -1;
  } else {
    if (ReadBlockBody(reader, kBlockHeaderSize, length, start, reader.swapped, fault)) return -1;
    block = MakeByteView(reader.data, length);
  }
  if (type == kBlockInterface) return ReadInterface(reader, block, start, fault) ? -1 : 0;
  return ReadPacketBlock(reader, type, block, start, record, fault);
}

int Begin(CaptureReader& reader, CaptureFault* fault) {
  reader.bufferBegin = reader.bufferEnd = 0;
  reader.offset = 0;
  reader.swapped = false;
  reader.interfaces = 0;
  reader.partPending = false;
  reader.lastNanoseconds = 0;
  uint8_t first[4];
  size_t got = ReadBytes(reader, first, 4);
  uint32_t magic = U32LEOr(MakeByteView(first, static_cast<uint32_t>(got)), 0);
  if (got == 4 && magic == kBlockSectionHeader) {
    std::memcpy(reader.data, first, 4);
    return ReadSectionHeader(reader, 4, 0, fault);
  }
  if (got < 4) {
    if (ReadFailed(reader))
      Fail(fault, got, "read error (%s)", strerror(errno ? errno : EIO));
    else if (CutAtEnd(reader, 0))
      Fail(fault, 0, "file header cut at the end of the file");
    else
      Fail(fault, 0, "not a capture file: it ends inside the file header (%u of %u bytes)", static_cast<unsigned>(got),
           kCaptureFileHeaderSize);
    return 1;
  }
  if (!IsPcapMagic(magic)) {
    Fail(fault, 0, "not a capture file: magic number %08x", magic);
    return 1;
  }
  return ReadPcapHeader(reader, first, 4, 0, fault);
}

}  // namespace

int CaptureReaderOpen(CaptureReader& reader, const char* path, CaptureFault* fault) {
  errno = 0;
  reader.streamed = false;
  reader.growing = false;
  if (std::strcmp(path, "-") == 0) {
    StreamSetBinary(stdin, true);
    reader.file = stdin;
    reader.ownsFile = false;
    reader.streamed = true;
    reader.streamFailed = false;
    reader.filesFollow = true;
  } else {
    reader.file = fopen(path, "rb");
    reader.ownsFile = true;
    reader.filesFollow = false;
  }
  if (!reader.file) {
    Fail(fault, 0, "cannot open file (%s)", strerror(errno ? errno : ENOENT));
    return 1;
  }
  return Begin(reader, fault);
}

int CaptureReaderOpenGrowing(CaptureReader& reader, const char* path, CaptureFault* fault) {
  errno = 0;
  reader.streamed = false;
  reader.filesFollow = false;
  reader.file = PlatformOpenFollowed(path);
  reader.ownsFile = true;
  if (!reader.file) {
    Fail(fault, 0, "cannot open file (%s)", strerror(errno ? errno : ENOENT));
    return 1;
  }
  reader.growing = true;
  reader.headerDue = true;
  reader.cut = false;
  reader.bufferBegin = reader.bufferEnd = 0;
  reader.offset = 0;
  reader.partPending = false;
  return 0;
}

int CaptureReaderOpenStream(CaptureReader& reader, FILE* stream, CaptureFault* fault) {
  reader.growing = false;
  reader.file = stream;
  reader.ownsFile = false;
  reader.streamed = false;
  reader.filesFollow = true;
  return Begin(reader, fault);
}

namespace {

int ReadNextRecord(CaptureReader& reader, CaptureRecord* record, CaptureFault* fault) {
  for (;;) {
    if (reader.partPending) {
      reader.partPending = false;
      record->controller = reader.partController;
      record->linkType = reader.partLinkType;
      record->note = kCaptureNoteNone;
      record->nanoseconds = reader.lastNanoseconds;
      record->entry = MakeByteView(reader.part, reader.partSize);
      return 1;
    }
    uint64_t start = reader.offset;
    uint8_t first[4];
    size_t got = ReadBytes(reader, first, 4);
    if (got == 0 && !ReadFailed(reader)) return 0;
    bool pcap = reader.format == kCaptureFormatPcap;
    if (got < 4) {
      if (pcap)
        FailShort(reader, fault, start, "a record header", got, kCaptureRecordHeaderSize);
      else
        FailShort(reader, fault, start, "a block header", got, kBlockHeaderSize);
      return -1;
    }
    // Another file may follow in the same stream. In a classic file a magic
    // number begins one only where a record header cannot stand, or on
    // standard input, where files follow each other, with the header's version.
    uint32_t magic = U32LEOr(MakeByteView(first, 4), 0);
    int status;
    if (pcap) {
      uint8_t header[kCaptureFileHeaderSize];
      std::memcpy(header, first, 4);
      if (ReadPcapRecordHeader(reader, header, start, fault)) return -1;
      bool another = (magic == kBlockSectionHeader || IsPcapMagic(magic)) &&
                     (!RecordHeaderCanStand(reader, header) || (reader.filesFollow && BeginsPcapHeader(header)));
      if (!another) {
        status = ReadPcapRecord(reader, header, start, record, fault);
      } else if (magic == kBlockSectionHeader) {
        std::memcpy(reader.data, header, kCaptureRecordHeaderSize);
        status = ReadSectionHeader(reader, kCaptureRecordHeaderSize, start, fault) ? -1 : 0;
      } else {
        status = ReadPcapHeader(reader, header, kCaptureRecordHeaderSize, start, fault) ? -1 : 0;
      }
    } else if (magic == kBlockSectionHeader) {
      std::memcpy(reader.data, first, 4);
      status = ReadSectionHeader(reader, 4, start, fault) ? -1 : 0;
    } else if (IsPcapMagic(magic)) {
      status = ReadPcapHeader(reader, first, 4, start, fault) ? -1 : 0;
    } else {
      std::memcpy(reader.data, first, 4);
      status = ReadBlock(reader, start, record, fault);
    }
    if (status != 0) return status;
  }
}

// Back to the offset, with nothing read ahead, so that the next read sees
// what the writer added since.
int ReadAgainFrom(CaptureReader& reader, uint64_t offset, CaptureFault* fault) {
  reader.cut = false;
  reader.bufferBegin = reader.bufferEnd = 0;
  reader.offset = offset;
  errno = 0;
  if (StreamSeekTo(reader.file, offset) == 0) return 0;
  Fail(fault, offset, "cannot seek (%s)", strerror(errno ? errno : EIO));
  return -1;
}

// A growing file: what ends cut is read again later; the header first.
int ReadGrowing(CaptureReader& reader, CaptureRecord* record, CaptureFault* fault) {
  reader.cut = false;
  if (reader.headerDue) {
    if (Begin(reader, fault)) return reader.cut ? ReadAgainFrom(reader, 0, fault) : -1;
    reader.headerDue = false;
  }
  int status = ReadNextRecord(reader, record, fault);
  if (status < 0 && reader.cut) return ReadAgainFrom(reader, reader.cutAt, fault);
  if (status == 0) return ReadAgainFrom(reader, reader.offset, fault);
  return status;
}

}  // namespace

int CaptureReadRecord(CaptureReader& reader, CaptureRecord* record, CaptureFault* fault) {
  if (reader.growing) return ReadGrowing(reader, record, fault);
  return ReadNextRecord(reader, record, fault);
}

void CaptureReaderClose(CaptureReader& reader) {
  if (reader.file && reader.ownsFile) fclose(reader.file);
  reader.file = nullptr;
  reader.ownsFile = false;
  reader.beforeWait = nullptr;
  reader.growing = false;
}

bool CaptureRecordMadeOfFrame(const CaptureRecord& record) {
  return (record.linkType == kLinkTypeLinuxLapd || record.linkType == kLinkTypeLapd) &&
         U8Or(record.entry, kEntryRecordType) == kRecordSignallingPart;
}
