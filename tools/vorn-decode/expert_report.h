// vorn-decode --expert FILE...: the findings of the call follower, one line
// each in trace order (the line prefix of the entry it is raised at, the
// severity, the code, the call as CTRL:CR:DIR, a short text), then one line
// per code with its count; with --json one JSON object per finding.
#pragma once

#include <cstdint>

#include "calls/call_table.h"
#include "common/text_out.h"
#include "calls/expert_follower.h"
#include "capture/trace_items.h"

// Prints the findings of the files named in argv. Returns the exit code.
int RunExpert(int argc, char** argv);

// The same list fed as a file grows (--follow): ExpertListBegin (counts: the
// walk's, WalkBegin), FollowExpertItem as the walk's visitor, ExpertListNew
// after each item or run of the clock (lists and writes the findings raised
// since), ExpertListEnd at the end (the rest and the count lines; returns the
// exit code).
void ExpertListBegin(WalkCounts* counts);
int FollowExpertItem(const WalkedItem& item, void* context);
void ExpertListNew();
int ExpertListEnd(const WalkCounts& counts);

// -V --expert and --json --expert: the findings go into the trace, after the
// entry they are raised at. ChooseTraceFindings picks the follower's table
// (the frames' for a capture of D-channel frames); TraceFindingCount is the
// count before the entry is followed, PutFindingsOfEntry writes those raised
// since: each as the line of --expert, or with json as its JSON object.
void ChooseTraceFindings(bool frames);
uint32_t TraceFindingCount();
void PutFindingsOfEntry(TextOut& text, bool json, uint32_t from);

// The findings that found no room in the trace's table (none while they are
// written as raised): a note says how many.
uint64_t TraceFindingsDropped();

// --ladder --expert: "error missing-ie: <text>" of a finding of the table
// that stands for the calls, into text.
void PutFindingMark(TextBuilder& text, const Finding& g);

// The codes raised for the call number i of the table that stands for the
// calls, joined by ';', into text (at most capacity - 1 characters and a
// terminating zero; nothing when there are none). Returns the length.
// --calls --expert shows them.
uint32_t CallFindingCodes(uint32_t i, char* text, uint32_t capacity);
