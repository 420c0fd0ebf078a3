// vorn-decode --pcapng OUT FILE...: the D-channel frames and the complete
// signalling messages of capture files as a pcapng file that Wireshark
// decodes as LAPD and Q.931 without any setting.
#pragma once

// Writes OUT from the files named in argv (see WalkCaptureFiles). Prints
// what was written and how many entries were left out on standard error.
// Returns the process exit code: 0, or 1 after a reported failure (the
// output is then removed).
int RunPcapngExport(const char* outPath, int argc, char** argv);
