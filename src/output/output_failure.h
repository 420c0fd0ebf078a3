// The way out after a fatal output error: the log, a ring segment or the
// capture cannot be written, opened or turned over.
#pragma once

// The sessions install what must still happen before the exit (trace
// delivery off, entities removed, as at q); it ends the program itself.
void SetOutputFailureExit(void (*exit)());

// Once the error's message is printed: the installed exit, or ExitProgram(1)
// while none is installed.
[[noreturn]] void ExitAfterOutputFailure();
