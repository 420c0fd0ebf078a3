// vorn-decode --report OUT.html FILE...: one self-contained HTML page of the
// calls: a summary, the call table (sortable, a switch for the failed calls
// alone), the ladder of the chosen call drawn on demand, and the decoded
// lines of each message. Stable hooks for scripts: each call row carries
// data-call="CTRL:CR:DIR" and data-result, each arrow is an SVG element of
// class "msg" with data-type (the message type in hex) and data-dir (out, in).
#pragma once

// Writes the report of the files named in argv (the calls the filters
// choose) to path. Returns the process exit code.
int RunCallReport(const char* path, int argc, char** argv);
