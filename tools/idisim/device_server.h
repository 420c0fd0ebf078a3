// The device socket: listening, the one client, frames in and out.
#pragma once

#include <cstdint>

// Creates the socket at path (mode 0600; the path appears once it listens).
// Returns false with a message on standard error when it cannot.
bool DeviceListen(const char* path);
// Listens on the loopback address for the frames over TCP: listenAddress is
// tcp:PORT or tcp:127.0.0.1:PORT (port 0: any free one). Prints
// "idisim: listening on 127.0.0.1:PORT" on standard error once a client can
// connect. Returns 0, 2 for another address or a bad port, 1 when it cannot
// listen.
int DeviceListenTcp(const char* listenAddress);
// The file where the process id for signal-client is found when the client
// cannot tell it (a TCP client relays for another process).
void SetClientPidFile(const char* path);
// Serves one client until it disconnects or the scenario closes the
// connection; with a limit above 1 (--clients N), serves up to that many one
// after another, until the scenario's timeline has come to its end. Returns
// the exit code of idisim.
int DeviceServe();
void SetClientLimit(uint32_t clients);
// Removes the socket path.
void DeviceRemovePath();
