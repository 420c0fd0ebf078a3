// vorn-decode --pcapng OUT FILE...: the D-channel frames and the complete
// signalling messages of capture files as a pcapng file that Wireshark
// decodes as LAPD and Q.931 without any setting, each with VORN's text of
// its entry as the packet comment; with --all every other entry too, as a
// packet of Wireshark's text dissector carrying VORN's text.
#pragma once

#include "common/byte_view.h"
#include "common/text_out.h"
#include "capture/trace_items.h"

struct PcapngExportOptions {
  bool comments = true;      // VORN's text as each packet's comment (--no-comments: none)
  bool otherEntries = false; // --all
};

// Writes OUT from the files named in argv (see WalkCaptureFiles). Prints
// what was written and how many entries were left out on standard error.
// Returns the process exit code: 0, or 1 after a reported failure (the
// output is then removed).
int RunPcapngExport(const char* outPath, int argc, char** argv, PcapngExportOptions options = {});

// The same in pieces, for a walk of its own (the call filters' second pass):
// open OUT, write the packet of each chosen item with VORN's text of its
// entry, close (status: 0, or nonzero when the walk failed). Open returns 0
// or 1, Item 0 or 1 when the write failed, Close the exit code.
int PcapngExportOpen(const char* outPath, PcapngExportOptions options);
int PcapngExportItem(const WalkedItem& item, ByteView vornText);
int PcapngExportClose(int status, const WalkCounts& counts);
// A LAPD frame held (copied) until the filter has seen its message; then
// written when chosen (returns as PcapngExportItem).
void PcapngExportHoldFrame(const WalkedItem& item, const TextOut& text);
int PcapngExportHeldFrame(bool chosen);
// --all with a filter: a chosen part completing a message goes out after the
// parts it was assembled from (message_parts.h), as entries with their text.
// Returns as PcapngExportItem; count: the parts written are added.
int PcapngExportKeptParts(uint64_t* count);
