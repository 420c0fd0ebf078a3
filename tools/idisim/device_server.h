// The device socket: listening, the one client, frames in and out.
#pragma once

// Creates the socket at path (mode 0600; the path appears once it listens).
// Returns false with a message on standard error when it cannot.
bool DeviceListen(const char* path);
// Serves one client until it disconnects or the scenario closes the
// connection. Returns the exit code of idisim.
int DeviceServe();
// Removes the socket path.
void DeviceRemovePath();
