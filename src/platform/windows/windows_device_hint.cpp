#include "platform/platform.h"

// The Windows device has one fixed name; the message says all there is.
void DeviceOpenFailureHint(const char*) {}
