#include <unistd.h>

#include "platform/platform.h"

bool StreamIsTerminal(FILE* stream) { return stream && isatty(fileno(stream)) == 1; }
