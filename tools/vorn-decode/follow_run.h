// vorn-decode --follow FILE: the entries of a capture that is still being
// written (vorn -p), printed as they come in the trace's mode (text, -q,
// -V, --json, -Y, -c, -w, --number-lines; --expert with -V or --json puts
// the findings into the trace), or with --expert alone the findings listed
// as they are raised, with their counts at the end. The follower's timers
// run on the wall clock while the file stays silent. It ends at a quit
// signal (exit code 0), when the file is replaced, removed or shorter than
// what was read (exit code 0), saying so in one line on standard error, once
// -c has its count, or at a fault of the file (exit code 1).
#pragma once

// expertList: --expert alone; expertTrace: --expert with -V or --json.
int RunFollow(const char* path, bool expertList, bool expertTrace);
