// The signalling messages of a trace call by call, in two passes: the first
// finds the calls as --calls does and counts the messages of each; a replay
// of the same trace then tells for every walked item which call it belongs
// to, with the same call numbers. The caller walks the trace and hands each
// item over; the settings come as a plain struct.
#pragma once

#include <cstdint>

#include "calls/call_table.h"
#include "calls/call_tracking.h"
#include "calls/expert_follower.h"
#include "capture/trace_items.h"

struct CallPassSettings {
  bool expert = false;  // the calls followed too, their findings kept
  ExpertSettings expertSettings;
};

// The first pass: started, each walked item (entries too) to CountCallItem,
// ended. It holds the first kCallsMax calls; with a tally given, the tally
// tracks every call as well, its calls leaving it once ended (call_table.h).
void StartCallCount(const CallPassSettings& settings, CallTracking* tally);
int CountCallItem(const WalkedItem& item, void* context);
void EndCallCount();

// The latest capture time of the records of the first pass.
uint64_t FoundTraceEnd();

// The calls found: the table that stands for them (call_tracking.h).
CallTable& FoundCalls();

// The signalling messages of call i.
uint32_t CallMessageCount(uint32_t i);

// Starts a replay; then every walked item in order to ReplayCallOf.
void StartCallReplay();

// The number + 1 of the call (of FoundCalls) that the item's message belongs
// to, 0 for none; then *facts holds its facts and *message the message from
// its discriminator on.
uint32_t ReplayCallOf(const WalkedItem& item, SignallingFacts* facts, ByteView* message);

// The same, a window of the calls at a time, for a trace of any number of
// calls: a first pass finds the calls of the window, the kCallsMax calls
// from the first-th (in the order they began) or fewer at the trace's end,
// and keeps each as it ended (its record, its messages counted, with
// expert its findings); replays then tell the window's call (number + 1
// in it) of each item.
//
// A window is found in a walk: started, each item of the walk (which sees
// every entry when WindowWalksEveryEntry), ended; then read once the window
// before is done with (the walk may be a replay of the window read).
void StartWindowFind(uint64_t first, const CallPassSettings& settings);
int FindWindowItem(const WalkedItem& item, void* context);
bool WindowWalksEveryEntry();
void EndWindowFind();
void ReadFoundWindow();

uint32_t WindowCallCount();
const CallRecord& WindowCall(uint32_t i);
uint32_t WindowMessageCount(uint32_t i);
uint64_t WindowCallsOpened();   // the calls of the whole trace
uint64_t WindowCallsDropped();  // calls not followed: more than kCallsMax open at once

// With expert the window's findings, call by call: the first of call i
// (number + 1; 0: none), each linked to the next by nextOfCallPlusOne.
uint32_t WindowFirstFinding(uint32_t i);
const Finding& WindowFinding(uint32_t plusOne);
uint64_t WindowFindingsDropped();  // findings of the window's calls past kFindingsMax

void StartWindowReplay();
uint32_t ReplayWindowCallOf(const WalkedItem& item, SignallingFacts* facts, ByteView* message);
