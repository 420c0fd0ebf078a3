#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"

namespace {
FILE* StreamOf(int fd, const char* mode) {
  if (fd < 0) return nullptr;
  FILE* file = fdopen(fd, mode);
  if (!file) {
    int saved = errno;
    close(fd);
    errno = saved;
  }
  return file;
}
}  // namespace

FILE* PlatformOpenWithoutLinks(const char* name, const char* mode) {
  return StreamOf(open(name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666), mode);
}

FILE* PlatformOpenExistingDevice(const char* name, const char* mode, bool followLinks, bool* regular) {
  *regular = false;
  int fd = open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int saved = errno;
    close(fd);
    errno = saved;
    return nullptr;
  }
  if (S_ISREG(st.st_mode)) {
    *regular = true;
    close(fd);
    errno = 0;
    return nullptr;
  }
  return StreamOf(fd, mode);
}

FILE* PlatformCreateNew(const char* name, const char* mode, bool ownerOnly) {
  return StreamOf(open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, ownerOnly ? 0600 : 0666), mode);
}

bool PlatformIsStandardInput(const char* name) {
  struct stat in, named;
  if (fstat(STDIN_FILENO, &in) != 0 || !S_ISREG(in.st_mode)) return false;
  return stat(name, &named) == 0 && in.st_dev == named.st_dev && in.st_ino == named.st_ino;
}

FILE* PlatformTemporaryFile() { return std::tmpfile(); }
