#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include "platform/platform.h"

bool StreamIsTerminal(FILE* stream) { return stream && isatty(fileno(stream)) == 1; }

bool StreamReaderGone(FILE* stream, int timeoutMs) {
  // The writing end of a pipe polls as an error once nobody reads it.
  pollfd fd = {fileno(stream), 0, 0};
  return poll(&fd, 1, timeoutMs) > 0 && (fd.revents & (POLLERR | POLLHUP)) != 0;
}

const char* NullDeviceName() { return "/dev/null"; }

// POSIX streams write the bytes as they are.
void StreamSetBinary(FILE*, bool) {}

long StreamReadAvailable(FILE* stream, void* into, size_t n) {
  for (;;) {
    ssize_t got = read(fileno(stream), into, n);
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
}
