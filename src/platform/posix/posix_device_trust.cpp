/*
 * Checks the device socket on both sides of a connect: first that the path is a socket, then which
 * user serves it. A check that refuses leaves its text in one shared buffer, and DeviceRefusal
 * returns it until the next path check clears the flag.
 */
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>

#include "platform/posix/idi_wire.h"

namespace {
char refusal[512];
bool refused = false;

bool PeerUid(int fd, uid_t* uid) {
#if defined(SO_PEERCRED)
  ucred credentials = {};
  socklen_t length = sizeof credentials;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  *uid = credentials.uid;
  return true;
#else
  gid_t gid;
  return getpeereid(fd, uid, &gid) == 0;
#endif
}
}  // namespace

bool DevicePathIsSocket(const char* socketPath) {
  refused = false;
  struct stat st;
  // A failed stat passes as well: a missing path is left for the connect to report and records no
  // refusal.
  if (stat(socketPath, &st) != 0 || S_ISSOCK(st.st_mode)) return true;
  std::snprintf(refusal, sizeof refusal, "VxD_Open: %s is not a socket: refused", socketPath);
  refused = true;
  return false;
}

bool DevicePeerIsTrusted(int fd, const char* socketPath) {
  uid_t uid = 0;
  if (!PeerUid(fd, &uid)) {
    std::snprintf(refusal, sizeof refusal, "VxD_Open: the user serving %s cannot be told: refused", socketPath);
  } else if (uid == geteuid() || uid == 0) {
    return true;
  } else {
    std::snprintf(refusal, sizeof refusal, "VxD_Open: %s is served by user %u, not by this user or root: refused",
                  socketPath, static_cast<unsigned>(uid));
  }
  refused = true;
  return false;
}

const char* DeviceRefusal() { return refused ? refusal : nullptr; }
