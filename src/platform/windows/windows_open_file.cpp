#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace {

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_PIPE_BUSY: return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    default: return EIO;
  }
}

FILE* StreamOfHandle(HANDLE handle, const char* mode) {
  int flags = _O_WRONLY | (std::strchr(mode, 'b') ? _O_BINARY : _O_TEXT);
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
  if (fd < 0) {
    CloseHandle(handle);
    errno = EIO;
    return nullptr;
  }
  FILE* file = _fdopen(fd, mode);
  if (!file) _close(fd);
  return file;
}

}  // namespace

// Creating a symbolic link takes a privilege on Windows, and its shared
// folders carry no sticky bit: the plain open is kept.
FILE* PlatformOpenWithoutLinks(const char* name, const char* mode) { return std::fopen(name, mode); }

FILE* PlatformOpenExistingDevice(const char* name, const char* mode, bool, bool* regular) {
  *regular = false;
  HANDLE handle = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = ErrnoOf(GetLastError());
    return nullptr;
  }
  if (GetFileType(handle) == FILE_TYPE_DISK) {
    *regular = true;
    CloseHandle(handle);
    errno = 0;
    return nullptr;
  }
  return StreamOfHandle(handle, mode);
}

// Shared for deletion: a quit request may remove the file while the main
// thread still writes it.
FILE* PlatformCreateNew(const char* name, const char* mode, bool) {
  HANDLE handle = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = ErrnoOf(GetLastError());
    return nullptr;
  }
  return StreamOfHandle(handle, mode);
}

bool PlatformIsStandardInput(const char* name) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == INVALID_HANDLE_VALUE || !input || GetFileType(input) != FILE_TYPE_DISK) return false;
  HANDLE named = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION a, b;
  bool same = GetFileInformationByHandle(input, &a) && GetFileInformationByHandle(named, &b) &&
              a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
              a.nFileIndexLow == b.nFileIndexLow;
  CloseHandle(named);
  return same;
}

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
