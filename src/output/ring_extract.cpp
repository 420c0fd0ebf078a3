#include "output/ring_extract.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/output_file.h"

namespace {

constexpr size_t kCopyChunk = 32768;
char copyBuffer[kCopyChunk];

// The output is written to a temporary file beside it, so a failure leaves
// whatever stood at the name untouched; a device (/dev/full, say) named as
// the output is written directly and survives.
ReplacingOutput output;

[[noreturn]] void Fail(FILE* segment) {
  if (segment) std::fclose(segment);
  ReplacingOutputAbandon(output);
  std::fflush(stdout);
  std::exit(1);
}

void SegmentName(char* out, size_t size, int index) { std::snprintf(out, size, "vorn.%d", index); }

// Writing into one of the segments would read the output back as input
// until the disk is full, and lose the segment.
bool RefuseSegmentAsOutput(const char* name) {
  for (int i = 0; i < 4; ++i) {
    char segmentName[16];
    SegmentName(segmentName, sizeof segmentName, i);
    if (!SameOutputFile(name, segmentName)) continue;
    std::printf("E: output file '%s' is the segment file '%s'\n", name, segmentName);
    return true;
  }
  return false;
}

}  // namespace

void ExtractRingSegments(const char* name) {
  if (RefuseSegmentAsOutput(name)) {
    std::fflush(stdout);
    std::exit(1);
  }
  // Text mode on both sides: on Windows the segments' bare line feeds become
  // CR LF in the output; on POSIX the bytes are copied unchanged.
  int openError = ReplacingOutputOpen(output, name, "w");
  std::printf("Begin data extraction ...\n");
  if (openError) {
    std::printf("E: can't create output file '%s'. ERRNO=%d\n", name, openError);
    std::fflush(stdout);
    std::exit(1);
  }
  for (int i = 3; i >= 0; --i) {
    char segmentName[16];
    SegmentName(segmentName, sizeof segmentName, i);
    std::printf("  process segment %s\n", segmentName);
    FILE* segment = std::fopen(segmentName, "r");
    if (!segment) {
      int error = errno;
      std::printf("E: can't open segment file '%s'. ERRNO=%d\n", segmentName, error);
      Fail(nullptr);
    }
    for (;;) {
      size_t got = std::fread(copyBuffer, 1, kCopyChunk, segment);
      if (got < kCopyChunk && std::ferror(segment)) {
        int error = errno;
        std::printf("E: can't read segment file '%s'. ERRNO=%d\n", segmentName, error);
        Fail(segment);
      }
      if (got && std::fwrite(copyBuffer, 1, got, output.file) != got) {
        int error = errno;
        std::printf("E: can't write segment '%s' to output file '%s'. ERRNO=%d\n", segmentName, name, error);
        Fail(segment);
      }
      if (got < kCopyChunk) break;
    }
    std::fclose(segment);
  }
  // What is still buffered can fail too (a full disk): that is no success.
  if (std::fflush(output.file) != 0 || std::ferror(output.file)) {
    int error = errno;
    std::printf("E: can't write output file '%s'. ERRNO=%d\n", name, error);
    Fail(nullptr);
  }
  int error = ReplacingOutputCommit(output);
  if (error) {
    std::printf("E: can't write output file '%s'. ERRNO=%d\n", name, error);
    Fail(nullptr);
  }
  std::printf("data was sucessfully extracted to file '%s'\n", name);
  std::fflush(stdout);
  std::exit(0);
}
