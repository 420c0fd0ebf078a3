/*
 * Writes trace entries as pcap records to one process-wide stream. The entry and note writers all
 * end in CaptureWriteRecordAt, which formats into a shared buffer and writes it under the mutex;
 * the two format functions touch only the caller's buffer. Without a successful CaptureOpen a
 * write does nothing, and the first write error is kept until the next CaptureOpen.
 */
#include "capture/capture_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <mutex>

#include "common/byte_put.h"
#include "decode/trace_entry.h"
#include "platform/output_file.h"

namespace {

FILE* captureFile = nullptr;
// Kept for the life of the process: a record may be written while the
// program runs its exit path.
std::mutex& writeMutex = *new std::mutex;
int captureError = 0;
// Filled and written out under writeMutex, as all writers share it.
uint8_t record[kCaptureRecordMaxSize];
static_assert(kCaptureRecordMaxSize == kCaptureRecordHeaderSize + kCaptureEntryHeaderSize + kMaxEntrySpan);

int WriteAll(const uint8_t* data, size_t n) {
  // Cleared so that no stale value is reported; a failure that sets none becomes EIO.
  errno = 0;
  if (fwrite(data, 1, n, captureFile) != n || fflush(captureFile) != 0) return errno ? errno : EIO;
  return 0;
}

}  // namespace

int CaptureOpen(const char* path) {
  if (captureFile) CaptureClose();
  captureError = 0;
  int openError = 0;
  captureFile = OpenOutputStream(path, "wb", &openError);
  if (!captureFile) return openError;
  uint8_t header[kCaptureFileHeaderSize];
  CaptureFormatFileHeader(header);
  int error = WriteAll(header, sizeof header);
  // Closed at once, so that CaptureIsOpen is false after a failed header.
  if (error) {
    fclose(captureFile);
    captureFile = nullptr;
  }
  return error;
}

void ReportCaptureOpenFailure(const char* path, int errorNumber) {
  printf("Can't open capture file <%s>: %s\n", path, OutputErrorText(errorNumber));
  fflush(stdout);
}

bool CaptureIsOpen() { return captureFile != nullptr; }

int CaptureWriteRecordAt(uint32_t controller, uint16_t note, ByteView entry, uint32_t seconds, uint32_t microseconds) {
  if (!captureFile) return 0;
  std::lock_guard<std::mutex> hold(writeMutex);
  // A failed write may have left part of a record, and a reader would take whatever followed it
  // out of step.
  if (captureError) return captureError;
  uint32_t n = CaptureFormatRecord(record, controller, note, entry, seconds, microseconds);
  captureError = WriteAll(record, n);
  return captureError;
}

void CaptureFormatFileHeader(uint8_t (&header)[kCaptureFileHeaderSize]) {
  std::memset(header, 0, sizeof header);
  PutU32LE(header, kCaptureMagic);
  PutU16LE(header + 4, 2);
  PutU16LE(header + 6, 4);
  // thiszone and sigfigs stay 0.
  PutU32LE(header + 16, kCaptureSnapLength);
  PutU32LE(header + 20, kCaptureLinkType);
}

uint32_t CaptureFormatRecord(uint8_t (&out)[kCaptureRecordMaxSize], uint32_t controller, uint16_t note,
                             ByteView entry, uint32_t seconds, uint32_t microseconds) {
  uint32_t span = TraceEntrySpan(entry);
  ByteView stored = SubView(entry, 0, span);
  uint32_t length = kCaptureEntryHeaderSize + stored.size;
  PutU32LE(out, seconds);
  PutU32LE(out + 4, microseconds);
  // Captured and original length are the same, so the record does not count as cut. A stored span
  // of 20 bytes gives 24 here and a return value of 40.
  PutU32LE(out + 8, length);
  PutU32LE(out + 12, length);
  // The field keeps the low 16 bits: 65537 would be stored as 1.
  PutU16LE(out + 16, controller & 0xFFFF);
  PutU16LE(out + 16 + kCaptureNoteOffset, note);
  // An empty view may have a null pointer, which memcpy must not be given even for 0 bytes.
  if (stored.size) std::memcpy(out + kCaptureRecordHeaderSize + kCaptureEntryHeaderSize, stored.data, stored.size);
  return kCaptureRecordHeaderSize + length;
}

int CaptureWriteEntryAt(uint32_t controller, ByteView entry, uint32_t seconds, uint32_t microseconds) {
  return CaptureWriteRecordAt(controller, kCaptureNoteNone, entry, seconds, microseconds);
}

namespace {
int WriteRecordNow(uint32_t controller, uint16_t note, ByteView entry) {
  using namespace std::chrono;
  int64_t us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  // 1,500,000 microseconds become 1 second and 500,000 microseconds.
  return CaptureWriteRecordAt(controller, note, entry, static_cast<uint32_t>(us / 1000000),
                              static_cast<uint32_t>(us % 1000000));
}
}  // namespace

int CaptureWriteEntry(uint32_t controller, ByteView entry) { return WriteRecordNow(controller, kCaptureNoteNone, entry); }

int CaptureWriteNote(uint32_t controller, uint16_t note, ByteView entry) { return WriteRecordNow(controller, note, entry); }

int CaptureClose() {
  if (!captureFile) return 0;
  int error = fclose(captureFile) != 0 ? (errno ? errno : EIO) : 0;
  // fclose ends the stream even when it fails, so the pointer is dropped either way.
  captureFile = nullptr;
  // An earlier write error takes precedence over one from closing.
  return captureError ? captureError : error;
}
