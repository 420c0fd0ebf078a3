// vorn-decode --calls FILE...: one row per call found in the signalling
// messages of capture files, with its parties, times, release cause and
// facility operations; failed calls are marked.
#pragma once

enum CallSummaryFormat { kCallSummaryTable, kCallSummaryCsv, kCallSummaryJson };

// Prints the summary of the files named in argv (see WalkCaptureFiles) on
// standard output. Returns the process exit code.
int RunCallSummary(CallSummaryFormat format, int argc, char** argv);
