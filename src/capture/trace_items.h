// The items of the Wireshark export found in trace entries, one entry at a
// time: D-channel frames, and complete signalling messages (parts are
// reassembled as the SIG line reassembles them; a message is complete when
// the SIG line would decode it: kinds 0, 16, 19 and 32). What vorn-decode's
// export and call summary and vorn-extcap's live capture are built from.
#pragma once

#include <cstdint>

#include "common/byte_view.h"
#include "decode/part_assembly.h"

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
  const char* file = nullptr;       // the capture file the entry is in, as the command line names it
  uint64_t entryNumber = 0;         // the entry's position in the input, from 1 on over all files
  uint16_t captureNote = 0;         // the capture record's note word (capture_file.h); the caller sets it
  uint64_t frameNumber = 0;         // the record's position as Wireshark numbers them (a LAPD frame and its
                                    // message share one); the caller sets it
  bool messageFollows = false;      // a LAPD frame whose message is the next entry; the caller sets it
};

struct WalkCounts {
  uint64_t entries = 0;
  uint64_t frames = 0;
  uint64_t messages = 0;
  uint64_t leftOut = 0;  // entries that contributed to no item
  uint64_t firstCaptured = 0;  // capture time of the first record (nanoseconds since 1970)
};

// The state carried from entry to entry: the reassembly of the parts.
struct TraceItemState {
  PartAssembly assembly;
};

void ResetTraceItems(TraceItemState& state);

// Reads one entry into item (kind, direction, bytes, entry, time stamp; the
// caller sets controller and capture time) and counts it. A message's bytes
// stay valid until the next entry.
void TraceItemOfEntry(TraceItemState& state, ByteView entry, WalkedItem& item, WalkCounts& counts);

// Parts still waiting for the rest of their message: left out when the trace ends.
inline uint32_t TraceItemsWaiting(const TraceItemState& state) { return state.assembly.parts; }
