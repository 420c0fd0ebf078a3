#include "platform/platform.h"

// Creating a symbolic link takes a privilege on Windows, and its shared
// folders carry no sticky bit: the plain open is kept.
FILE* PlatformOpenWithoutLinks(const char* name, const char* mode) { return std::fopen(name, mode); }
