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

uint32_t DeviceOpenFailureText(const char* path, char* out, uint32_t capacity) {
  if (capacity == 0) return 0;
  // The same capacity as the transport's socket address.
  char socketPath[sizeof(sockaddr_un{}.sun_path)];
  int n;
  if (const char* refusal = DeviceRefusal())
    n = snprintf(out, capacity, "%s", refusal);
  else if (WireDevicePath(path, socketPath, sizeof socketPath))
    n = snprintf(out, capacity, "VxD_Open: cannot connect to the device socket %s (ORVEL_IDI_DEVICE names another path)",
                 socketPath);
  else
    n = snprintf(out, capacity, "VxD_Open: the device socket path is too long (ORVEL_IDI_DEVICE names another path)");
  return n < 0 ? 0 : static_cast<uint32_t>(n) < capacity ? static_cast<uint32_t>(n) : capacity - 1;
}

void DeviceOpenFailureHint(const char* path) {
  char text[512];
  DeviceOpenFailureText(path, text, sizeof text);
  fprintf(stderr, "%s\n", text);
  fflush(stderr);
}
