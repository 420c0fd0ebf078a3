#include "platform/platform.h"

#include <cstdio>

// The Windows device has one fixed name; the message says all there is.
void DeviceOpenFailureHint(const char*) {}

uint32_t DeviceOpenFailureText(const char* path, char* out, uint32_t capacity) {
  if (capacity == 0) return 0;
  int n = snprintf(out, capacity, "VxD_Open: cannot open the driver's device %s", path ? path : "");
  return n < 0 ? 0 : static_cast<uint32_t>(n) < capacity ? static_cast<uint32_t>(n) : capacity - 1;
}
