#include <unistd.h>

#include "platform/platform.h"

bool StreamIsTerminal(FILE* stream) { return stream && isatty(fileno(stream)) == 1; }

// POSIX streams write the bytes as they are.
void StreamSetBinary(FILE*, bool) {}
