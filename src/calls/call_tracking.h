// The calls of a walked trace in two tables: those of the signalling
// messages, and those of the Q.931 messages in the D-channel frames, which
// stand for the calls when the trace holds no signalling messages.
#pragma once

#include <cstdint>

#include "calls/call_table.h"
#include "capture/trace_items.h"
#include "calls/lapd_resend.h"

struct CallTracking {
  CallTable messages;
  CallTable frames;
  uint64_t messagesSeen = 0;
  // Zero by default like every other member, so that the large trackings
  // take no room in the program file.
  bool skipFacility = false;  // leave the operations of Facility elements unread
  LapdResends resends;        // an I frame sent again after T200 carries no message of its own
};

// Two trackings: the one of a first pass, and one that replays the same
// trace in a second pass and so gives every call the same number.
extern CallTracking firstPassCalls;
extern CallTracking secondPassCalls;

void ResetCallTracking(CallTracking& t, bool withFacility = true);

// Tracks a walked frame or message. Returns the number + 1 of its call in
// its table (0: it belongs to no call); *fromFrame tells the table.
uint32_t TrackWalkedItem(CallTracking& t, const WalkedItem& item, bool* fromFrame);

// What tracking learnt of one item, for a follower of the calls.
struct TrackedItem {
  bool fromFrame = false;
  bool isMessage = false;           // a message or a frame that carries one
  uint32_t previousCallPlusOne = 0; // the call the message belonged to before (CurrentCallOf)
  uint32_t callPlusOne = 0;         // the call it belongs to now
  SignallingFacts facts;
};

// TrackWalkedItem, keeping the facts and the call before.
void TrackWalkedItemFully(CallTracking& t, const WalkedItem& item, TrackedItem* tracked);

// Whether the frames' table stands for the calls (no signalling message seen).
bool CallsFromFrames(const CallTracking& t);

// The table that stands for the calls.
CallTable& CallsOf(CallTracking& t);
