#include "capture/growing_capture.h"

#include <cerrno>

int GrowingCaptureOpen(GrowingCapture& g, const char* path, CaptureFault* fault) {
  g.path = path;
  g.opened = FileIdentity{};
  if (CaptureReaderOpenGrowing(g.reader, path, fault)) return 1;
  // Where the stream cannot tell, the name as it is now stands for it.
  if (!StreamFileIdentity(g.reader.file, &g.opened)) NamedFileIdentity(path, &g.opened);
  return 0;
}

int GrowingCaptureRead(GrowingCapture& g, CaptureRecord* record, CaptureFault* fault) {
  return CaptureReadRecord(g.reader, record, fault);
}

GrowingChange GrowingCaptureChange(const GrowingCapture& g) {
  FileIdentity now;
  errno = 0;
  if (!NamedFileIdentity(g.path, &now)) return errno == ENOENT ? kGrowingRemoved : kGrowingSame;
  if (!SameFile(now, g.opened)) return kGrowingReplaced;
  // The consumed bytes are in the file: fewer now means it was cut and
  // written anew (vorn -p starting again truncates its file).
  return now.size < g.reader.offset ? kGrowingShrank : kGrowingSame;
}

void GrowingCaptureClose(GrowingCapture& g) { CaptureReaderClose(g.reader); }
