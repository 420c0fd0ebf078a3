// Reading capture files record by record (for vorn-decode). Accepts the
// microsecond and nanosecond pcap magic numbers in either byte order and
// refuses other link types than 147. Every fault names the byte offset at
// which it lies.
#pragma once

#include <cstdint>
#include <cstdio>

#include "common/byte_view.h"
#include "output/capture_file.h"

constexpr uint32_t kCaptureRecordMax = 65535;  // longest record data accepted
constexpr uint32_t kCaptureFaultTextSize = 160;

struct CaptureFault {
  uint64_t offset = 0;
  char text[kCaptureFaultTextSize] = {};
};

struct CaptureRecord {
  uint32_t seconds = 0;
  uint32_t fraction = 0;  // micro- or nanoseconds, by the file's magic number
  uint32_t controller = 0;
  ByteView entry;  // the recorded span; valid until the next read
};

// Records are read from the file in large pieces and handed out in place.
constexpr uint32_t kCaptureReadPiece = 128 * 1024;
constexpr uint32_t kCaptureBufferSize = kCaptureReadPiece + kCaptureRecordHeaderSize + kCaptureRecordMax;

struct CaptureReader {
  FILE* file = nullptr;
  bool swapped = false;  // header and record headers are big-endian
  uint64_t offset = 0;   // of the next byte to hand out
  uint32_t begin = 0;    // the bytes read and not yet handed out: buffer[begin, end)
  uint32_t end = 0;
  uint8_t buffer[kCaptureBufferSize];
};

// Opens the file and checks its header. Returns 0, or 1 with the fault filled.
int CaptureReaderOpen(CaptureReader& reader, const char* path, CaptureFault* fault);

// Reads the next record. Returns 1 with a record, 0 at the clean end of the
// file, -1 with the fault filled.
int CaptureReadRecord(CaptureReader& reader, CaptureRecord* record, CaptureFault* fault);

void CaptureReaderClose(CaptureReader& reader);
