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
