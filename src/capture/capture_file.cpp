#include "capture/capture_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <mutex>

#include "decode/trace_entry.h"
#include "platform/output_file.h"

namespace {

FILE* captureFile = nullptr;
// Kept for the life of the process: a record may be written while the
// program runs its exit path.
std::mutex& writeMutex = *new std::mutex;
int captureError = 0;
uint8_t record[kCaptureRecordMaxSize];
static_assert(kCaptureRecordMaxSize == kCaptureRecordHeaderSize + kCaptureEntryHeaderSize + kMaxEntrySpan);

void PutU16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(uint8_t* at, uint32_t value) {
  PutU16(at, value & 0xFFFF);
  PutU16(at + 2, value >> 16);
}

int WriteAll(const uint8_t* data, size_t n) {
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
  if (captureError) return captureError;
  uint32_t n = CaptureFormatRecord(record, controller, note, entry, seconds, microseconds);
  captureError = WriteAll(record, n);
  return captureError;
}

void CaptureFormatFileHeader(uint8_t (&header)[kCaptureFileHeaderSize]) {
  std::memset(header, 0, sizeof header);
  PutU32(header, kCaptureMagic);
  PutU16(header + 4, 2);
  PutU16(header + 6, 4);
  // thiszone and sigfigs stay 0.
  PutU32(header + 16, kCaptureSnapLength);
  PutU32(header + 20, kCaptureLinkType);
}

uint32_t CaptureFormatRecord(uint8_t (&out)[kCaptureRecordMaxSize], uint32_t controller, uint16_t note,
                             ByteView entry, uint32_t seconds, uint32_t microseconds) {
  uint32_t span = TraceEntrySpan(entry);
  ByteView stored = SubView(entry, 0, span);
  uint32_t length = kCaptureEntryHeaderSize + stored.size;
  PutU32(out, seconds);
  PutU32(out + 4, microseconds);
  PutU32(out + 8, length);
  PutU32(out + 12, length);
  PutU16(out + 16, controller & 0xFFFF);
  PutU16(out + 16 + kCaptureNoteOffset, note);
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
  return CaptureWriteRecordAt(controller, note, entry, static_cast<uint32_t>(us / 1000000),
                              static_cast<uint32_t>(us % 1000000));
}
}  // namespace

int CaptureWriteEntry(uint32_t controller, ByteView entry) { return WriteRecordNow(controller, kCaptureNoteNone, entry); }

int CaptureWriteNote(uint32_t controller, uint16_t note, ByteView entry) { return WriteRecordNow(controller, note, entry); }

int CaptureClose() {
  if (!captureFile) return 0;
  int error = fclose(captureFile) != 0 ? (errno ? errno : EIO) : 0;
  captureFile = nullptr;
  return captureError ? captureError : error;
}
