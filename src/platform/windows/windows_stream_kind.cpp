/*
 * Tells terminals from other streams, sets binary or text mode and reads raw bytes, all through
 * the C runtime descriptor behind a FILE.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/platform.h"

bool StreamIsTerminal(FILE* stream) { return stream && _isatty(_fileno(stream)) != 0; }

void StreamSetBinary(FILE* stream, bool binary) {
  if (stream) _setmode(_fileno(stream), binary ? _O_BINARY : _O_TEXT);
}

// A closed reader is seen only by the next write there.
bool StreamReaderGone(FILE*, int timeoutMs) {
  Sleep(static_cast<DWORD>(timeoutMs));
  return false;
}

const char* NullDeviceName() { return "NUL"; }

long StreamReadAvailable(FILE* stream, void* into, size_t n) {
  // _read takes an unsigned count and rejects one above INT_MAX, so larger requests are capped at
  // 1 GiB.
  unsigned count = n > 0x40000000u ? 0x40000000u : static_cast<unsigned>(n);
  return _read(_fileno(stream), into, count);
}
