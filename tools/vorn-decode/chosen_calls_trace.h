// vorn-decode with call filters (--call, --failed, --number, --cause,
// --ctrl): the whole trace of the calls that match, in two passes over the
// files (calls/chosen_calls.h tells which entries belong to a matching
// call); it prints the entries that belong to a matching call:
//  - its signalling messages (and the parts before the last of each);
//  - the D-channel frames that carried its messages;
//  - the B-channel entries on its channel between CONNECT and release;
//  - the call-failed and SPID events of its controller while it is set up.
// --context N adds up to N entries of the same controller before and after
// each of those.
#pragma once

// Returns the process exit code.
int RunCallTrace(int argc, char** argv);
