/*
 * Reads a pcap file from front to back through the one buffer inside CaptureReader. Opening checks
 * the file header and settles the byte order that later header fields are decoded with. Each
 * record read then makes the bytes wait in the buffer, checks them there and hands them out
 * without copying. A later read may shift the buffer, so a record's entry must be used or copied
 * before the next call.
 */
#include "output/capture_reader.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "output/capture_file.h"

namespace {

void Fail(CaptureFault* fault, uint64_t offset, const char* format, ...) __attribute__((format(printf, 3, 4)));

void Fail(CaptureFault* fault, uint64_t offset, const char* format, ...) {
  fault->offset = offset;
  va_list args;
  va_start(args, format);
  vsnprintf(fault->text, sizeof fault->text, format, args);
  va_end(args);
}

// Makes at least n bytes (n at most kCaptureBufferSize - kCaptureReadPiece)
// wait in the buffer; returns how many wait (fewer only at the end of the
// file or on an error).
uint32_t Fill(CaptureReader& reader, uint32_t n) {
  uint32_t have = reader.end - reader.begin;
  if (have >= n) return have;
  // Moving the waiting bytes to the front overwrites what was handed out before, so pointers from
  // Take don't outlive the next Fill.
  if (reader.begin) {
    std::memmove(reader.buffer, reader.buffer + reader.begin, have);
    reader.begin = 0;
    reader.end = have;
  }
  // With have below n, at least kCaptureReadPiece bytes are free here, so fread is never asked for
  // 0 bytes and a result of 0 means end of file or error.
  while (have < n) {
    size_t got = fread(reader.buffer + reader.end, 1, kCaptureBufferSize - reader.end, reader.file);
    if (got == 0) break;
    reader.end += static_cast<uint32_t>(got);
    have += static_cast<uint32_t>(got);
  }
  return have;
}

// Hands out n waiting bytes.
const uint8_t* Take(CaptureReader& reader, uint32_t n) {
  // Nothing is checked here: the caller must have seen Fill return at least n.
  const uint8_t* at = reader.buffer + reader.begin;
  reader.begin += n;
  reader.offset += n;
  return at;
}

uint32_t HeaderU32(const CaptureReader& reader, const uint8_t* at) {
  ByteView v = MakeByteView(at, 4);
  uint32_t value = 0;
  if (reader.swapped)
    ReadU32BE(v, 0, &value);
  else
    ReadU32LE(v, 0, &value);
  return value;
}

// Why a read came up short: an error of the file, or its end.
bool ReadFailed(const CaptureReader& reader) { return ferror(reader.file) != 0; }

}  // namespace

int CaptureReaderOpen(CaptureReader& reader, const char* path, CaptureFault* fault) {
  reader.offset = 0;
  reader.swapped = false;
  errno = 0;
  reader.file = fopen(path, "rb");
  if (!reader.file) {
    Fail(fault, 0, "cannot open file (%s)", strerror(errno ? errno : ENOENT));
    return 1;
  }
  reader.begin = reader.end = 0;
  uint32_t got = Fill(reader, kCaptureFileHeaderSize);
  if (got < kCaptureFileHeaderSize) {
    if (ReadFailed(reader))
      Fail(fault, got, "read error (%s)", strerror(errno ? errno : EIO));
    else
      Fail(fault, 0, "not a capture file: it ends inside the file header (%u of %u bytes)", static_cast<unsigned>(got),
           kCaptureFileHeaderSize);
    return 1;
  }
  const uint8_t* header = Take(reader, kCaptureFileHeaderSize);
  uint32_t magic = U32LEOr(MakeByteView(header, 4), 0);
  // The magic is read as little-endian on any host, so a swapped value means a big-endian file.
  // This must be settled before HeaderU32 decodes the link type.
  if (magic == kCaptureMagicSwapped || magic == kCaptureMagicNanosecondsSwapped) {
    reader.swapped = true;
  } else if (magic != kCaptureMagic && magic != kCaptureMagicNanoseconds) {
    Fail(fault, 0, "not a capture file: magic number %08x", magic);
    return 1;
  }
  // The upper four bits of the link-type field may carry frame check sequence details.
  uint32_t linkType = HeaderU32(reader, header + 20) & 0x0FFFFFFFu;
  if (linkType != kCaptureLinkType) {
    Fail(fault, 20, "link type %u is not %u (trace entries)", linkType, kCaptureLinkType);
    return 1;
  }
  return 0;
}

int CaptureReadRecord(CaptureReader& reader, CaptureRecord* record, CaptureFault* fault) {
  uint64_t start = reader.offset;
  uint32_t got = Fill(reader, kCaptureRecordHeaderSize);
  // Only an end exactly between two records is clean; a single stray byte already makes a fault.
  if (got == 0 && !ReadFailed(reader)) return 0;
  if (got < kCaptureRecordHeaderSize) {
    if (ReadFailed(reader))
      Fail(fault, start + got, "read error (%s)", strerror(errno ? errno : EIO));
    else
      Fail(fault, start, "file ends inside a record header (%u of %u bytes)", static_cast<unsigned>(got),
           kCaptureRecordHeaderSize);
    return -1;
  }
  // The header is only looked at, not taken, because the Fill for the data may move it.
  const uint8_t* header = reader.buffer + reader.begin;
  uint32_t length = HeaderU32(reader, header + 8);
  if (length < kCaptureEntryHeaderSize) {
    Fail(fault, start, "record of %u bytes is too short for a trace entry", length);
    return -1;
  }
  // This limit also keeps the Fill below within the largest n it accepts.
  if (length > kCaptureRecordMax) {
    Fail(fault, start, "record length %u is beyond %u", length, kCaptureRecordMax);
    return -1;
  }
  // The header already waits, so the subtraction can't go below 0. With length 100 and 40 data
  // bytes left in the file, got is 40.
  got = Fill(reader, kCaptureRecordHeaderSize + length) - kCaptureRecordHeaderSize;
  if (got < length) {
    if (ReadFailed(reader))
      Fail(fault, start + kCaptureRecordHeaderSize + got, "read error (%s)", strerror(errno ? errno : EIO));
    else
      Fail(fault, start, "file ends inside a record (%u of %u bytes)", static_cast<unsigned>(got), length);
    return -1;
  }
  // The header is fetched again at its possibly new place; Take itself moves no bytes, so both
  // pointers hold.
  header = Take(reader, kCaptureRecordHeaderSize);
  ByteView data = MakeByteView(Take(reader, length), length);
  record->seconds = HeaderU32(reader, header);
  record->fraction = HeaderU32(reader, header + 4);
  // The controller number is little-endian even in a swapped file.
  record->controller = U16LEOr(data, 0);
  record->entry = SubView(data, kCaptureEntryHeaderSize, length - kCaptureEntryHeaderSize);
  return 1;
}

// Also needed after a failed open, which can leave the file open; the null makes a second call do
// nothing.
void CaptureReaderClose(CaptureReader& reader) {
  if (reader.file) fclose(reader.file);
  reader.file = nullptr;
}
