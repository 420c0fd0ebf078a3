// The walked items that belong to chosen calls, in two passes over a trace.
// The first tracks the calls and judges each as it ends (as it leaves the
// table for a newer one, or held at the end) by the caller's choice; the
// second replays the same tracking, so every item meets the same call again,
// and tells for each item whether it belongs to a chosen call:
//  - its signalling messages and the D-channel frames that carried them;
//  - the B-channel entries on its channel between CONNECT and release;
//  - the call-failed and SPID events (and the gaps) of its controller while
//    it is set up.
// The chosen calls are kept by their ordinal (CallRecord::ordinal, the same
// in both passes), one bit per call; the frames' calls that stand for the
// same calls as chosen calls of the messages by key and occurrence.
#pragma once

#include <cstdint>

#include "calls/call_table.h"
#include "capture/trace_items.h"

constexpr uint32_t kControllerSlots = 65536;  // controllers are 16-bit in trace entries
inline uint32_t ControllerSlot(uint32_t controller) { return controller & (kControllerSlots - 1); }

// Chosen calls past this many are not followed.
constexpr uint64_t kChosenCallsMax = 1ull << 28;
// Chosen calls of the messages past this many have no frames followed.
constexpr uint32_t kChosenFramesMax = 3 * kCallsMax;

struct ChosenCallSettings {
  // Whether the call is chosen; none: no call.
  bool (*chosen)(const CallRecord& call, const void* context) = nullptr;
  const void* context = nullptr;
};

// The first pass: started, each walked item to TrackFirstPassItem, ended.
void StartChoosing(const ChosenCallSettings& settings);
int TrackFirstPassItem(const WalkedItem& item, void* context);
void EndChoosing();

// What the first pass found.
bool ChosenCallsFromFrames();     // the frames' calls stand for the calls
uint64_t ChosenCallsOpened();     // calls of the trace
uint64_t ChosenCallsDropped();    // more than kCallsMax open at once: not followed
uint64_t ChosenCallsMatching();   // chosen calls
uint64_t ChosenCallsPast();       // chosen calls past kChosenCallsMax
uint64_t ChosenFramesNotKept();   // chosen calls past kChosenFramesMax whose frames are not followed

// The second pass: started, then every walked item in order to ChosenCallItem.
void StartChosenReplay();
bool ChosenCallItem(const WalkedItem& item);
