// vorn-decode --pcapng OUT FILE...: the D-channel frames and the complete
// signalling messages of capture files as a pcapng file that Wireshark
// decodes as LAPD and Q.931 without any setting, each with VORN's text of
// its entry as the packet comment; with --all every other entry too, as a
// packet of Wireshark's text dissector carrying VORN's text.
#pragma once

struct PcapngExportOptions {
  bool comments = true;      // VORN's text as each packet's comment (--no-comments: none)
  bool otherEntries = false; // --all
};

// Writes OUT from the files named in argv (see WalkCaptureFiles). Prints
// what was written and how many entries were left out on standard error.
// Returns the process exit code: 0, or 1 after a reported failure (the
// output is then removed).
int RunPcapngExport(const char* outPath, int argc, char** argv, PcapngExportOptions options = {});
