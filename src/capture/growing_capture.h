// Following a capture file while another program writes it (vorn -p, also
// on a shared folder): the complete records are read as they come, a record
// cut at the file's end waits for its rest (read once, whole), and a file
// replaced at its name ends the following. Nothing here waits: the caller
// polls (GrowingCaptureRead, then GrowingCaptureChange while nothing new is
// there) with a short sleep between, which works where no change
// notification reaches (shared folders).
#pragma once

#include <cstdint>

#include "capture/capture_reader.h"
#include "platform/platform.h"

struct GrowingCapture {
  CaptureReader reader;
  const char* path = nullptr;
  FileIdentity opened;  // the file as it was opened
};

// Opens the file (it must exist; it may still be empty). Returns 0, or 1
// with the fault filled.
int GrowingCaptureOpen(GrowingCapture& g, const char* path, CaptureFault* fault);

// The next complete record: 1 with it, 0 when none is complete yet, -1 with
// the fault filled (a fault of the bytes written, never a cut record).
int GrowingCaptureRead(GrowingCapture& g, CaptureRecord* record, CaptureFault* fault);

enum GrowingChange : uint8_t {
  kGrowingSame,      // still the file being read
  kGrowingReplaced,  // another file has its name (rotated)
  kGrowingRemoved,   // no file has its name
  kGrowingShrank,    // the same file, shorter than what was read (written anew)
};

// Whether the file at the name is still the one being read. A name that
// cannot be looked at for another reason (a shared folder's hiccup) counts
// as the same.
GrowingChange GrowingCaptureChange(const GrowingCapture& g);

// Bytes read so far (of complete records and headers).
inline uint64_t GrowingCaptureOffset(const GrowingCapture& g) { return g.reader.offset; }

void GrowingCaptureClose(GrowingCapture& g);
