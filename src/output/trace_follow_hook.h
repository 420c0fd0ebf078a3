// A follower of the trace beside the text trace (vorn --expert): it sees
// every trace entry that reaches the trace-entry path, as the -p capture
// does, whether the entry is printed at once or kept in a history, and every
// turn of a switch that leaves a gap in the trace. None is set unless the
// program sets one at start-up; nothing then changes.
#pragma once

#include <cstdint>

#include "common/byte_view.h"

struct TraceFollower {
  void (*entry)(uint32_t row, ByteView entry) = nullptr;  // on the MessageThread
  void (*gap)(uint32_t row) = nullptr;                     // on the main thread, with ProcessLock
};

// Set once, before the MessageThread starts.
void SetTraceFollower(const TraceFollower& follower);

// The entry of the adapter in row (after the time-stamp step).
void FollowTraceEntry(uint32_t row, ByteView entry);
// A switch of the row's adapter turned that leaves a gap in the trace
// (complete tracing, the D-channel events), on or off.
void FollowTraceSwitch(uint32_t row);
