#include "device_server.h"

#include <errno.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "idisim.h"
#include "platform/posix/idi_wire.h"

namespace {
int listenFd = -1;
int clientFd = -1;
char socketPath[sizeof(sockaddr_un{}.sun_path)];
bool closing = false;
pid_t clientPid = 0;
const char* clientPidFile = nullptr;
uint32_t clientLimit = 1;

std::vector<uint8_t> input;   // received, not yet a whole frame
std::vector<uint8_t> output;  // answers not yet sent
size_t outputSent = 0;

void OnTerminate(int) {
  if (socketPath[0]) unlink(socketPath);
  _exit(1);
}

void InstallSignals() {
  signal(SIGTERM, OnTerminate);
  signal(SIGINT, OnTerminate);
  signal(SIGHUP, OnTerminate);
  signal(SIGPIPE, SIG_IGN);
}

// Sends what the socket takes now. False when the client is gone.
bool FlushOutput() {
  while (outputSent < output.size()) {
    ssize_t sent = send(clientFd, output.data() + outputSent, output.size() - outputSent, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
      return false;
    }
    outputSent += static_cast<size_t>(sent);
  }
  output.clear();
  outputSent = 0;
  return true;
}

// Takes every whole frame from the input. False on a frame that breaks the
// protocol.
bool TakeFrames() {
  size_t at = 0;
  bool ok = true;
  while (ok && input.size() - at >= kWireRequestHeaderSize) {
    WireRequestHeader header;
    WireDecodeRequest(MakeByteView(input.data() + at, kWireRequestHeaderSize), &header);
    if (header.dataLength > kWireMaxData || header.outputLength > kWireMaxData ||
        (header.kind != kWireRequest && header.kind != kWireRead)) {
      fprintf(stderr, "idisim: malformed frame from the client (kind %u, %u data bytes)\n", header.kind,
              header.dataLength);
      ok = false;
      break;
    }
    if (input.size() - at < kWireRequestHeaderSize + header.dataLength) break;
    ByteView data = MakeByteView(input.data() + at + kWireRequestHeaderSize, header.dataLength);
    if (header.kind == kWireRequest)
      DispatchRequest(header.control, header.tag, header.outputLength, data);
    else
      DispatchRead(header.control, header.tag, header.flags, header.outputLength);
    at += kWireRequestHeaderSize + header.dataLength;
    AdvanceTimeline();
    DeliverIndications();
  }
  input.erase(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(at));
  return ok;
}

#ifdef __linux__
// A running idisim holds a name in the abstract socket namespace made of its
// socket file's device and inode. The system drops the name when the process
// ends, however it ends, so a socket file whose name nobody holds is stale.
int ownerFd = -1;

// Binds the owner name of the socket file; the socket, or -1 with errno set.
int BindOwnerName(const struct stat& info) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  int length = snprintf(address.sun_path + 1, sizeof address.sun_path - 1, "idisim-device-%llx-%llx",
                        static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino));
  socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0) {
    int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

bool ServedByRunningIdisim(const char* path) {
  struct stat info;
  if (lstat(path, &info) != 0 || !S_ISSOCK(info.st_mode)) return false;
  int fd = BindOwnerName(info);
  if (fd >= 0) close(fd);
  return fd < 0 && errno == EADDRINUSE;
}

// False when another process holds the name already: an idisim still running
// on an earlier socket file of the same inode number, removed under it.
bool ClaimOwnerName(const char* socketFile) {
  struct stat info;
  if (stat(socketFile, &info) != 0) return true;
  ownerFd = BindOwnerName(info);
  return ownerFd >= 0 || errno != EADDRINUSE;
}
#else
// Without an abstract namespace a live socket cannot be told from a stale one.
bool ServedByRunningIdisim(const char*) { return false; }
bool ClaimOwnerName(const char*) { return true; }
#endif

// A listening socket bound at path that only its owner may connect to, or -1
// with errno set.
int ListeningSocketAt(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  unlink(path.c_str());
  mode_t previous = umask(0177);
  int bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  umask(previous);
  if (bound != 0 || chmod(path.c_str(), 0600) != 0 || listen(fd, 1) != 0) {
    int error = errno;
    close(fd);
    unlink(path.c_str());
    errno = error;
    return -1;
  }
  return fd;
}

void NotePeer() {
#ifdef SO_PEERCRED
  struct ucred credentials;
  socklen_t length = sizeof credentials;
  if (getsockopt(clientFd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0) clientPid = credentials.pid;
#endif
}
}  // namespace

void SendAnswer(uint32_t kind, uint32_t tag, uint32_t status, const uint8_t* data, uint32_t count) {
  if (closing || clientFd < 0) return;
  WireAnswerHeader header;
  header.kind = kind;
  header.tag = tag;
  header.status = status;
  header.count = data ? count : 0;
  uint8_t head[kWireAnswerHeaderSize];
  WireEncodeAnswer(header, head);
  output.insert(output.end(), head, head + sizeof head);
  if (data && count) output.insert(output.end(), data, data + count);
}

void CloseConnection() { closing = true; }
bool ConnectionClosing() { return closing; }
void SetClientPidFile(const char* path) { clientPidFile = path; }

pid_t ClientPid() {
  // A client on TCP is a relay (the Windows stand-in driver); whoever started
  // the program behind it names its process in the file.
  if (clientPid == 0 && clientPidFile) {
    FILE* file = fopen(clientPidFile, "r");
    long pid = 0;
    if (file) {
      if (fscanf(file, "%ld", &pid) != 1) pid = 0;
      fclose(file);
    }
    return pid > 0 ? static_cast<pid_t>(pid) : 0;
  }
  return clientPid;
}

bool DeviceListen(const char* path) {
  if (strlen(path) + 16 >= sizeof socketPath) {
    fprintf(stderr, "idisim: device path too long: %s\n", path);
    return false;
  }
  // Only a stale socket is replaced.
  if (ServedByRunningIdisim(path)) {
    fprintf(stderr, "idisim: %s is in use by a running idisim\n", path);
    return false;
  }
  // A socket file whose owner name is taken is kept aside while the next
  // one is made, so that the next one gets another inode number.
  constexpr int kAttempts = 8;
  int asideFd[kAttempts];
  std::string asideName[kAttempts];
  int aside = 0;
  std::string temporary;
  for (;;) {
    temporary = std::string(path) + ".new" + std::to_string(getpid()) + "." + std::to_string(aside);
    listenFd = ListeningSocketAt(temporary);
    if (listenFd < 0) {
      fprintf(stderr, "idisim: cannot listen on %s: %s\n", path, strerror(errno));
      break;
    }
    // The inode, and with it the owner name, stays with the file when it is renamed.
    if (ClaimOwnerName(temporary.c_str()) || aside == kAttempts - 1) break;
    asideFd[aside] = listenFd;
    asideName[aside] = temporary;
    aside++;
  }
  for (int i = 0; i < aside; i++) {
    close(asideFd[i]);
    unlink(asideName[i].c_str());
  }
  if (listenFd < 0) return false;
  // The device appears under its name only once it listens.
  if (rename(temporary.c_str(), path) != 0) {
    fprintf(stderr, "idisim: cannot create %s: %s\n", path, strerror(errno));
    unlink(temporary.c_str());
    return false;
  }
  std::memcpy(socketPath, path, strlen(path) + 1);
  InstallSignals();
  fprintf(stderr, "idisim: listening on %s\n", path);
  return true;
}

int DeviceListenTcp(const char* listenAddress) {
  // tcp:PORT or tcp:127.0.0.1:PORT; nothing but the loopback address.
  const char* port = listenAddress + 4;
  const char* colon = strrchr(port, ':');
  if (colon) {
    std::string host(port, static_cast<size_t>(colon - port));
    if (host != "127.0.0.1" && host != "localhost") {
      fprintf(stderr, "idisim: --listen %s: only the loopback address 127.0.0.1 is served\n", listenAddress);
      return 2;
    }
    port = colon + 1;
  }
  char* end = nullptr;
  unsigned long number = strtoul(port, &end, 10);
  if (!*port || *end || number > 65535) {
    fprintf(stderr, "idisim: --listen %s: bad port\n", listenAddress);
    return 2;
  }
  listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd < 0) {
    perror("idisim: socket");
    return 1;
  }
  int on = 1;
  setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(number));
  socklen_t length = sizeof address;
  if (bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listenFd, 1) != 0 ||
      getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    fprintf(stderr, "idisim: cannot listen on 127.0.0.1:%lu: %s\n", number, strerror(errno));
    return 1;
  }
  InstallSignals();
  // Port 0 takes a free port: whoever started idisim learns it here, once a
  // client can connect.
  fprintf(stderr, "idisim: listening on 127.0.0.1:%u\n", ntohs(address.sin_port));
  return 0;
}

void DeviceRemovePath() {
  if (socketPath[0]) unlink(socketPath);
  socketPath[0] = 0;
}

void SetClientLimit(uint32_t clients) { clientLimit = clients; }

namespace {
int ServeClient();
}  // namespace

int DeviceServe() {
  for (uint32_t served = 1;; ++served) {
    do {
      clientFd = accept(listenFd, nullptr, nullptr);
    } while (clientFd < 0 && errno == EINTR);
    if (clientFd < 0) {
      perror("idisim: accept");
      return 1;
    }
    // The last client: a later one finds nobody listening. Before it, later
    // clients wait in the socket's queue until this one has left.
    if (served >= clientLimit) {
      close(listenFd);
      listenFd = -1;
    }
    if (clientLimit > 1) RequestLogConnection(served);
    int exitCode = ServeClient();
    if (exitCode || closing || listenFd < 0 || TimelineFinished()) {
      if (listenFd >= 0) close(listenFd);
      listenFd = -1;
      return exitCode;
    }
    // What this client set up goes with it.
    input.clear();
    output.clear();
    outputSent = 0;
    clientPid = 0;
    ResetConnectionState();
  }
}

namespace {
int ServeClient() {
  fcntl(clientFd, F_SETFL, fcntl(clientFd, F_GETFL) | O_NONBLOCK);
  int on = 1;
  setsockopt(clientFd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);  // fails harmlessly on a Unix socket
  NotePeer();

  int exitCode = 0;
  uint8_t chunk[65536];
  for (;;) {
    int64_t wake = AdvanceTimeline();
    DeliverIndications();
    if (!FlushOutput()) break;  // the client is gone
    if (closing && output.empty()) break;

    int timeout = -1;
    if (wake >= 0) {
      int64_t wait = wake - NowMs();
      timeout = wait < 0 ? 0 : (wait > 1000 ? 1000 : static_cast<int>(wait));
    }
    pollfd fd = {clientFd, static_cast<short>(POLLIN | (output.empty() ? 0 : POLLOUT)), 0};
    int ready = poll(&fd, 1, timeout);
    if (ready < 0 && errno != EINTR) {
      perror("idisim: poll");
      exitCode = 1;
      break;
    }
    if (ready <= 0) continue;
    if (fd.revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t got = recv(clientFd, chunk, sizeof chunk, 0);
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (got <= 0) break;  // the client disconnected
      input.insert(input.end(), chunk, chunk + got);
      if (!TakeFrames()) {
        exitCode = 1;
        break;
      }
    }
  }
  close(clientFd);
  clientFd = -1;
  return exitCode;
}
}  // namespace
