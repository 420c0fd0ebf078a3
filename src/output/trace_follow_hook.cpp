#include "output/trace_follow_hook.h"

namespace {
TraceFollower follower;
}  // namespace

void SetTraceFollower(const TraceFollower& f) { follower = f; }

void FollowTraceEntry(uint32_t row, ByteView entry) {
  if (follower.entry) follower.entry(row, entry);
}

void FollowTraceSwitch(uint32_t row) {
  if (follower.gap) follower.gap(row);
}
