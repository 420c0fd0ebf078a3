/*
 * Recognizes a help request only when the whole argument is /?.
 */
#include <cstring>

#include "platform/platform.h"

bool ArgumentAsksForHelp(const char* argument) { return std::strcmp(argument, "/?") == 0; }
