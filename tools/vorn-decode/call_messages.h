// The signalling messages of a trace call by call, in two passes: the first
// finds the calls as --calls does and counts the messages of each; a replay
// of the same trace then tells for every walked item which call it belongs
// to, with the same call numbers.
#pragma once

#include <cstdint>

#include "calls/call_table.h"
#include "capture_walk.h"

// The first pass (facility operations read). Returns 0, or 1 after a fault.
int FindCalls(int argc, char** argv, WalkCounts* counts);

// The latest capture time of the records of the first pass.
uint64_t FoundTraceEnd();

// The calls found: the table that stands for them (call_tracking.h).
CallTable& FoundCalls();

// The signalling messages of call i.
uint32_t CallMessageCount(uint32_t i);

// Whether the call filters of the command line ask for the call (all without filters).
bool CallChosen(const CallRecord& call);

// Starts a replay; then every walked item in order to ReplayCallOf.
void StartCallReplay();

// The number + 1 of the call (of FoundCalls) that the item's message belongs
// to, 0 for none; then *facts holds its facts and *message the message from
// its discriminator on.
uint32_t ReplayCallOf(const WalkedItem& item, SignallingFacts* facts, ByteView* message);
