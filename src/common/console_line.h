// The events line is written without a line end, so that the next one
// overwrites it. A message printed while it shows must start on a line of its
// own: every message printer calls ConsoleLineEnd first.
#pragma once

#include <cstdio>

// The events line was just written to the stream.
void ConsoleLineOpened(FILE* stream);
// Before a message: ends the events line with a line end when it shows.
void ConsoleLineEnd();
// The line was ended by other means (a blanking line of the keyboard dialogue).
void ConsoleLineForget();
