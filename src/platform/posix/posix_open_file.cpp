/*
 * Opens a file for writing, created or emptied, but fails when the last part of its name is a
 * symbolic link.
 */
#include <fcntl.h>
#include <unistd.h>


#include "platform/platform.h"

FILE* PlatformOpenWithoutLinks(const char* name, const char* mode) {
  int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  FILE* file = fdopen(fd, mode);
  if (!file) close(fd);
  return file;
}

FILE* PlatformTemporaryFile() { return std::tmpfile(); }
