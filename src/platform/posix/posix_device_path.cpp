/*
 * Picks the path of the device socket and, after a failed open, prints the reason on stderr. The
 * hint derives its path with the same function, so it names what an open with the same name would
 * try.
 */
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/idi_wire.h"

bool WireDevicePath(const char* windowsPath, char* out, uint32_t capacity) {
  const char* chosen = getenv("ORVEL_IDI_DEVICE");
  int length;
  if (chosen && *chosen) {
    length = snprintf(out, capacity, "%s", chosen);
  } else {
    const char* name = windowsPath ? windowsPath : "";
    const char* slash = strrchr(name, '\\');
    // Only the part after the last backslash counts: \\.\NAME becomes NAME.
    if (slash) name = slash + 1;
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
      length = snprintf(out, capacity, "%s/%s", runtime, name);
    else
      length = snprintf(out, capacity, "/tmp/%s-%u", name, static_cast<unsigned>(getuid()));
  }
  // snprintf returns the length the whole text needs, without the terminator: with capacity 108,
  // 107 fits and 108 is already cut, so it fails.
  return length > 0 && static_cast<uint32_t>(length) < capacity;
}

void DeviceOpenFailureHint(const char* path) {
  // The same capacity as the transport's socket address.
  char socketPath[sizeof(sockaddr_un{}.sun_path)];
  if (const char* refusal = DeviceRefusal())
    fprintf(stderr, "%s\n", refusal);
  else if (WireDevicePath(path, socketPath, sizeof socketPath))
    fprintf(stderr, "VxD_Open: cannot connect to the device socket %s (ORVEL_IDI_DEVICE names another path)\n",
            socketPath);
  else
    fputs("VxD_Open: the device socket path is too long (ORVEL_IDI_DEVICE names another path)\n", stderr);
  fflush(stderr);
}
