// Opening the files the program writes, safely.
//
// - In a folder that everybody may write and that is sticky (/tmp, say), a
//   symbolic link at the file's name is never followed: another user may have
//   planted it there to have the output overwrite one of the victim's files.
// - An output that must not survive a failure (the -r extraction, the
//   vorn-decode export) is written to a temporary file beside the named one,
//   which replaces it only once everything was written. A name that is not a
//   regular file (a device such as /dev/null, a FIFO) is written directly and
//   never removed.
#pragma once

#include <cstdint>
#include <cstdio>

// Opens the file for writing (mode "w" or "wb"), created with mode 0666 less
// the umask. Returns the stream, or null with the error number in *error
// (ELOOP for a link that is not followed).
FILE* OpenOutputStream(const char* name, const char* mode, int* error);

// The reason of an open failure for messages: the system's text, or for a
// link that is not followed, a text that says so.
const char* OutputErrorText(int error);

// True when the two names are one file: the same device and inode when both
// exist (so hard links, symbolic links and other paths count), the same
// absolute path when neither exists yet.
bool SameOutputFile(const char* a, const char* b);

constexpr uint32_t kOutputPathMax = 1024;

struct ReplacingOutput {
  FILE* file = nullptr;
  int removalSlot = -1;                // of the temporary file in the quit removal
  bool replaces = false;               // writes to `temporary`, renamed over `target` at the end
  char target[kOutputPathMax] = {};    // the file that is replaced (a link's target)
  char temporary[kOutputPathMax] = {};
};

enum OutputCreation { kOutputMayCreate, kOutputMustExist };

// Opens the output for the name (mode "w" or "wb"). With kOutputMustExist a
// name that does not exist is not created (ENOENT). Returns 0 or the error
// number of the failure (nothing is left behind then). While the temporary
// file is open, a quit signal removes it (QuitRemovalInstall).
int ReplacingOutputOpen(ReplacingOutput& out, const char* name, const char* mode,
                        OutputCreation creation = kOutputMayCreate);
// Everything was written: closes the stream and puts the temporary file in
// place. Returns 0 or the error number of the close or the rename (the
// temporary file is removed then).
int ReplacingOutputCommit(ReplacingOutput& out);
// A failure: closes the stream and removes the temporary file; a name written
// directly (a device, a FIFO) stays.
void ReplacingOutputAbandon(ReplacingOutput& out);
