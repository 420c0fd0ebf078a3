#include <io.h>

#include "platform/platform.h"

bool StreamIsTerminal(FILE* stream) { return stream && _isatty(_fileno(stream)) != 0; }
