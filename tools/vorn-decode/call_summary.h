// vorn-decode --calls FILE...: one row per call found in the signalling
// messages of capture files, with its parties, times, release cause and
// facility operations; failed calls are marked.
#pragma once

#include <cstdint>

#include "calls/call_table.h"
#include "common/text_out.h"

enum CallSummaryFormat { kCallSummaryTable, kCallSummaryCsv, kCallSummaryJson };

// Prints the summary of the files named in argv (see WalkCaptureFiles) on
// standard output. Returns the process exit code.
int RunCallSummary(CallSummaryFormat format, int argc, char** argv);

// The table's cells one row after another, for other renderings of the same
// table (the report): what a row's times count from in --time=delta.
struct CallRowContext {
  bool havePreviousSetup = false;
  uint64_t previousSetup = 0;
};

constexpr uint32_t kCallTableColumns = 13;  // the cause's value and text share one

// The zero of --time=rel: the capture time of the trace's first record.
void SetCallTimesStart(uint64_t firstCaptured);

const char* CallTableHeading(uint32_t column);

// The text of one cell of the call's row, nothing for an empty one.
void PutCallTableCell(TextBuilder& out, const CallRecord& call, uint32_t column, const CallRowContext& row);

// Steps the context past the call's row.
void NextCallRow(CallRowContext& row, const CallRecord& call);
