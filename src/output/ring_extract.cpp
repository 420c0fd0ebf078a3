#include "output/ring_extract.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

constexpr size_t kCopyChunk = 32768;
char copyBuffer[kCopyChunk];

// Deletes the half-written output. Only a regular file is removed: an output
// named after a device (say /dev/full) must survive a failed extraction.
void DeleteOutput(const char* name) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(name, ec)) std::remove(name);
}

[[noreturn]] void Fail(FILE* output, FILE* segment, const char* name) {
  if (segment) std::fclose(segment);
  if (output) std::fclose(output);
  DeleteOutput(name);
  std::fflush(stdout);
  std::exit(1);
}

}  // namespace

void ExtractRingSegments(const char* name) {
  // Text mode on both sides: on Windows the segments' bare line feeds become
  // CR LF in the output; on POSIX the bytes are copied unchanged.
  FILE* output = std::fopen(name, "w");
  int openError = errno;
  std::printf("Begin data extraction ...\n");
  if (!output) {
    std::printf("E: can't create output file '%s'. ERRNO=%d\n", name, openError);
    std::fflush(stdout);
    std::exit(1);
  }
  for (int i = 3; i >= 0; --i) {
    char segmentName[16];
    std::snprintf(segmentName, sizeof segmentName, "vorn.%d", i);
    std::printf("  process segment %s\n", segmentName);
    FILE* segment = std::fopen(segmentName, "r");
    if (!segment) {
      int error = errno;
      std::printf("E: can't open segment file '%s'. ERRNO=%d\n", segmentName, error);
      Fail(output, nullptr, name);
    }
    for (;;) {
      size_t got = std::fread(copyBuffer, 1, kCopyChunk, segment);
      if (got < kCopyChunk && std::ferror(segment)) {
        int error = errno;
        std::printf("E: can't read segment file '%s'. ERRNO=%d\n", segmentName, error);
        Fail(output, segment, name);
      }
      if (got && std::fwrite(copyBuffer, 1, got, output) != got) {
        int error = errno;
        std::printf("E: can't write segment '%s' to output file '%s'. ERRNO=%d\n", segmentName, name, error);
        Fail(output, segment, name);
      }
      if (got < kCopyChunk) break;
    }
    std::fclose(segment);
  }
  // What is still buffered can fail too (a full disk): that is no success.
  if (std::fflush(output) != 0 || std::ferror(output)) {
    int error = errno;
    std::printf("E: can't write output file '%s'. ERRNO=%d\n", name, error);
    Fail(output, nullptr, name);
  }
  if (std::fclose(output) != 0) {
    int error = errno;
    std::printf("E: can't write output file '%s'. ERRNO=%d\n", name, error);
    Fail(nullptr, nullptr, name);
  }
  std::printf("data was sucessfully extracted to file '%s'\n", name);
  std::fflush(stdout);
  std::exit(0);
}
