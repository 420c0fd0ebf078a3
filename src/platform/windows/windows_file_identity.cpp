#include <windows.h>

#include "platform/platform.h"

namespace {

// The volume and the file index identify a file; the C runtime's stat has no
// file index (its st_ino is always 0).
bool FileIdentity(const char* path, BY_HANDLE_FILE_INFORMATION* info) {
  HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BOOL got = GetFileInformationByHandle(file, info);
  CloseHandle(file);
  return got != 0;
}

}  // namespace

bool PathsNameOneFile(const char* first, const char* second) {
  BY_HANDLE_FILE_INFORMATION a, b;
  if (!FileIdentity(first, &a) || !FileIdentity(second, &b)) return false;
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}
