#include <errno.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdio>

#include "platform/platform.h"

namespace {

void Fill(const struct stat& s, FileIdentity* out) {
  out->volume = static_cast<uint64_t>(s.st_dev);
  out->index = static_cast<uint64_t>(s.st_ino);
  out->size = s.st_size > 0 ? static_cast<uint64_t>(s.st_size) : 0;
}

}  // namespace

FILE* PlatformOpenFollowed(const char* name) { return std::fopen(name, "rb"); }

bool StreamFileIdentity(FILE* stream, FileIdentity* out) {
  struct stat s;
  if (fstat(fileno(stream), &s) != 0) return false;
  Fill(s, out);
  return true;
}

bool NamedFileIdentity(const char* name, FileIdentity* out) {
  struct stat s;
  if (stat(name, &s) != 0) return false;
  Fill(s, out);
  return true;
}

int StreamSeekTo(FILE* stream, uint64_t offset) {
  clearerr(stream);
  return fseeko(stream, static_cast<off_t>(offset), SEEK_SET) == 0 ? 0 : -1;
}

void SleepMilliseconds(uint32_t ms) {
  struct timespec wait;
  wait.tv_sec = static_cast<time_t>(ms / 1000);
  wait.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  nanosleep(&wait, nullptr);  // a signal ends it early: the caller looks again
}
