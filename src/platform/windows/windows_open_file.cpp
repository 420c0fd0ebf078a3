#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "platform/platform.h"

// Creating a symbolic link takes a privilege on Windows, and its shared
// folders carry no sticky bit: the plain open is kept.
FILE* PlatformOpenWithoutLinks(const char* name, const char* mode) { return std::fopen(name, mode); }

// tmpfile() of the C runtime creates its file in the root folder of the
// drive, where a user may not write: the user's temporary folder instead,
// opened with the runtime's "delete when closed" flag.
FILE* PlatformTemporaryFile() {
  char folder[MAX_PATH + 1];
  char name[MAX_PATH + 1];
  DWORD n = GetTempPathA(sizeof folder, folder);
  if (n == 0 || n > sizeof folder || GetTempFileNameA(folder, "vdc", 0, name) == 0) {
    errno = EACCES;
    return nullptr;
  }
  FILE* file = std::fopen(name, "w+bD");
  if (!file) DeleteFileA(name);
  return file;
}
