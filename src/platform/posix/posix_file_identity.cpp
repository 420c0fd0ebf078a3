/*
 * Tells whether two paths reach one file, links followed, by device and inode.
 */
#include <sys/stat.h>

#include "platform/platform.h"

bool PathsNameOneFile(const char* first, const char* second) {
  struct stat a, b;
  if (stat(first, &a) != 0 || stat(second, &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
