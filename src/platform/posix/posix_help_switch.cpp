/*
 * Takes no argument as a help request, whatever its text.
 */
#include "platform/platform.h"

bool ArgumentAsksForHelp(const char*) { return false; }
