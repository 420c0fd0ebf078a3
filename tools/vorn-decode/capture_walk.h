// Walks the entries of capture files and hands their items (trace_items.h)
// to a visitor, and when asked every other entry: what the Wireshark export
// and the call summary are built from.
#pragma once

#include <cstdint>

#include "capture/capture_reader.h"
#include "capture/trace_items.h"

// Returns 0 to go on, nonzero to stop the walk with that status.
using WalkVisitor = int (*)(const WalkedItem& item, void* context);

// Walks the files named in argv in order (NextFileArgument; "-" is standard
// input). The reassembly runs on across files. Returns 0,
// the visitor's nonzero status, or 1 after printing a fault of a file on
// standard error. With everyEntry the visitor also sees every other entry, in
// order, as kWalkedEntry.
int WalkCaptureFiles(int argc, char** argv, WalkVisitor visit, void* context, WalkCounts* counts,
                     bool everyEntry = false);

// The same walk fed one record at a time by a reader of the caller's (a file
// followed while it grows): WalkBegin as WalkCaptureFiles begins, then
// WalkRecord for each record read (messageFollows: the reader's partPending
// after it). Returns the visitor's status.
void WalkBegin(WalkVisitor visit, void* context, WalkCounts* counts, bool everyEntry);
int WalkRecord(const CaptureRecord& record, bool messageFollows, const char* path);
