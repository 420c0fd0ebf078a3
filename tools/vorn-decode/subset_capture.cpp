/*
 * Composes a capture file in one static buffer and writes it in large pieces, to standard output
 * or to a file that replaces OUT at the end. The calls go Open, Write for each entry, Flush where
 * the output must keep up, then Close. The first write fault is kept in error; from then on
 * records are dropped, and Close reports it. As the state is shared by all the functions, one
 * output can be open at a time.
 */
#include "subset_capture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "capture/capture_file.h"
#include "decode_errors.h"
#include "platform/output_file.h"

namespace {

// Used for a named file only; with "-" it is not touched, so it must be neither abandoned nor
// committed then.
ReplacingOutput output;
// Null while no output is open, which makes Flush and Close do nothing.
FILE* file = nullptr;
// The caller's pointer, kept for the messages of Close, so the path must live until then.
const char* name = nullptr;
// The errno value of the first fault, 0 for none; once set, nothing more is written.
int error = 0;
// Records go out in large writes (standard output is unbuffered).
uint8_t pending[256 * 1024];
uint32_t pendingLength = 0;

void WritePending() {
  // After a fault the bytes are discarded but the buffer is still emptied, so Put keeps finding
  // room.
  if (!pendingLength || error) {
    pendingLength = 0;
    return;
  }
  // Cleared so that an older value is not reported as this write's fault; a short write that sets
  // none counts as EIO.
  errno = 0;
  if (fwrite(pending, 1, pendingLength, file) != pendingLength) error = errno ? errno : EIO;
  pendingLength = 0;
}

void Put(const uint8_t* bytes, uint32_t n) {
  // With 262,000 bytes pending 144 are free, so a record of 200 writes the buffer out first. One
  // piece must not be larger than the whole buffer.
  if (n > sizeof pending - pendingLength) WritePending();
  std::memcpy(pending + pendingLength, bytes, n);
  pendingLength += n;
}

}  // namespace

int SubsetCaptureOpen(const char* path) {
  name = path;
  error = 0;
  pendingLength = 0;
  bool toStdout = std::strcmp(path, "-") == 0;
  int openError = toStdout ? 0 : ReplacingOutputOpen(output, path, "wb");
  if (openError) {
    return DecodeFault("-w %s: %s\n", path, OutputErrorText(openError));
  }
  file = toStdout ? stdout : output.file;
  uint8_t header[kCaptureFileHeaderSize];
  CaptureFormatFileHeader(header);
  // The header too only goes into the buffer; a full disk therefore shows at a later write or at
  // Close, not here.
  Put(header, sizeof header);
  return 0;
}

void SubsetCaptureWrite(uint32_t controller, uint64_t nanoseconds, ByteView entry) {
  // Static to keep a record of the largest size off the stack; Put copies it before the next call
  // reuses it.
  static uint8_t record[kCaptureRecordMaxSize];
  // The time is cut to microseconds: 1,500,000,999 nanoseconds become 1 second and 500,000
  // microseconds.
  uint32_t n = CaptureFormatRecord(record, controller, 0, entry, static_cast<uint32_t>(nanoseconds / 1000000000u),
                                   static_cast<uint32_t>(nanoseconds % 1000000000u / 1000u));
  Put(record, n);
}

void SubsetCaptureFlush() {
  if (!file) return;
  WritePending();
  if (!error && fflush(file) != 0) error = errno ? errno : EIO;
}

int SubsetCaptureClose(bool failed) {
  // Without an open output the result is 0, whatever failed says.
  if (!file) return 0;
  WritePending();
  // Taken before file is cleared, as the steps below still need to know which kind of output it
  // was.
  bool toStdout = file == stdout;
  // Standard output stays open, so its bytes are flushed here to learn of a fault while it can
  // still be reported.
  if (!error && toStdout && fflush(stdout) != 0) error = errno ? errno : EIO;
  file = nullptr;
  if (failed || error) {
    // OUT keeps its earlier content. What went to standard output cannot be taken back.
    if (!toStdout) ReplacingOutputAbandon(output);
    // Printed for a write fault only; a run that failed for another reason gets no message here.
    if (error) DecodeNote("-w %s: %s\n", name, std::strerror(error));
    return 1;
  }
  if (!toStdout) {
    // Putting the new file in OUT's place can fail even after every write succeeded, so this
    // result decides the exit value.
    int commitError = ReplacingOutputCommit(output);
    if (commitError) {
      return DecodeFault("-w %s: %s\n", name, std::strerror(commitError));
    }
  }
  return 0;
}
