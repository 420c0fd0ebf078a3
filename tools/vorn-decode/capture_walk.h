// Walks the entries of capture files and hands the D-channel frames and the
// complete signalling messages to a visitor (and, when asked, every other
// entry): what the Wireshark export and the call summary are built from. Signalling parts are reassembled as the
// SIG line reassembles them; a message is complete when the SIG line would
// decode it (kinds 0, 16, 19 and 32).
#pragma once

#include <cstdint>

#include "common/byte_view.h"

// kWalkedEntry: an entry that is neither a frame nor completes a message.
enum WalkedKind : uint8_t { kWalkedFrame, kWalkedMessage, kWalkedEntry };

// Who sent what the item carries.
enum WalkedDirection : uint8_t { kDirectionUnknown, kDirectionSent, kDirectionReceived };

struct WalkedItem {
  WalkedKind kind = kWalkedFrame;
  WalkedDirection direction = kDirectionUnknown;
  uint32_t controller = 0;
  uint64_t captureNanoseconds = 0;  // capture time since 1970
  uint32_t timeStamp = 0;           // the entry's own time stamp in milliseconds
  uint16_t signallingKind = 0;      // messages: the assembled kind (0, 16, 19, 32)
  ByteView bytes;                   // frame from its address field on, or the layer-3 message
  ByteView entry;                   // the trace entry itself (for a message: the part that completed it)
  uint32_t announcedLength = 0;     // what the entries announced; more than bytes.size when bytes were lost
};

struct WalkCounts {
  uint64_t entries = 0;
  uint64_t frames = 0;
  uint64_t messages = 0;
  uint64_t leftOut = 0;  // entries that contributed to no item
  uint64_t firstCaptured = 0;  // capture time of the first record (nanoseconds since 1970)
};

// Returns 0 to go on, nonzero to stop the walk with that status.
using WalkVisitor = int (*)(const WalkedItem& item, void* context);

// Walks the files named in argv in order (NextFileArgument; "-" is standard
// input). The reassembly runs on across files. Returns 0,
// the visitor's nonzero status, or 1 after printing a fault of a file on
// standard error. With everyEntry the visitor also sees every other entry, in
// order, as kWalkedEntry.
int WalkCaptureFiles(int argc, char** argv, WalkVisitor visit, void* context, WalkCounts* counts,
                     bool everyEntry = false);
