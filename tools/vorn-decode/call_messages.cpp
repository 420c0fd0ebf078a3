/*
 * Runs the counting and window passes over the capture files with the command line's expert
 * settings, and applies the call filters to call records.
 */
#include "call_messages.h"

#include "calls/call_windows.h"
#include "decode_options.h"

namespace {

CallPassSettings PassSettings() {
  CallPassSettings s;
  s.expert = decodeSettings.expert;
  s.expertSettings = decodeSettings.expertSettings;
  return s;
}

}  // namespace

int FindCalls(int argc, char** argv, WalkCounts* counts, CallTracking* tally) {
  StartCallCount(PassSettings(), tally);
  int status = WalkCaptureFiles(argc, argv, CountCallItem, nullptr, counts, true);
  // The count is ended even when the walk failed; the status alone tells the caller.
  EndCallCount();
  return status ? 1 : 0;
}

bool CallChosen(const CallRecord& call) {
  return !decodeSettings.filter.any || CallMatches(decodeSettings.filter, call);
}

void StartWindowFind(uint64_t first) { StartWindowFind(first, PassSettings()); }

int FindWindowCalls(int argc, char** argv, WalkCounts* counts, uint64_t first) {
  StartWindowFind(first, PassSettings());
  // The layer-2 events matter to --expert alone.
  if (WalkCaptureFiles(argc, argv, FindWindowItem, nullptr, counts, WindowWalksEveryEntry())) return 1;
  // Reached only when the walk reported no fault; the window is ended before it is read.
  EndWindowFind();
  ReadFoundWindow();
  return 0;
}

