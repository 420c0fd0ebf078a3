#include "call_messages.h"

#include "calls/call_tracking.h"
#include "decode/lapd_frame.h"
#include "decode_options.h"
#include "calls/expert_follower.h"

namespace {

// Each call keeps its number (its slot) to the end: calls past kCallsMax
// are not followed.
void HoldAllCalls(CallTracking& t) { t.messages.holdAll = t.frames.holdAll = true; }

// The messages of each call, in both tables: which one stands for the
// calls is known only at the end.
uint32_t messageCount[kCallsMax];
uint32_t frameCount[kCallsMax];

uint64_t traceEnd = 0;

int CountItem(const WalkedItem& item, void*) {
  if (item.captureNanoseconds > traceEnd) traceEnd = item.captureNanoseconds;
  if (item.kind == kWalkedEntry && !decodeSettings.expert) return 0;
  bool fromFrame;
  if (!decodeSettings.expert) {
    uint32_t number = TrackWalkedItem(firstPassCalls, item, &fromFrame);
    if (number) (fromFrame ? frameCount : messageCount)[number - 1] += 1;
    return 0;
  }
  // --ladder --expert: the calls followed as well; each finding keeps how
  // many of its call's messages came before it, for its mark.
  fromFrame = item.kind == kWalkedFrame;
  FollowerStream& s = fromFrame ? expertFollower.frames : expertFollower.messages;
  uint32_t before = s.findingCount;
  FollowWalkedItem(expertFollower, item);
  uint32_t number = LastFollowedCall(expertFollower);
  uint32_t* count = fromFrame ? frameCount : messageCount;
  if (number) count[number - 1] += 1;
  for (uint32_t i = before; i < s.findingCount; ++i)
    if (s.finding[i].callPlusOne) s.finding[i].ordinal = count[s.finding[i].callPlusOne - 1];
  return 0;
}

}  // namespace

int FindCalls(int argc, char** argv, WalkCounts* counts) {
  ResetCallTracking(firstPassCalls);
  HoldAllCalls(firstPassCalls);
  if (decodeSettings.expert) ResetExpertFollower(expertFollower, firstPassCalls, decodeSettings.expertSettings);
  for (uint32_t i = 0; i < kCallsMax; ++i) messageCount[i] = frameCount[i] = 0;
  traceEnd = 0;
  int status = WalkCaptureFiles(argc, argv, CountItem, nullptr, counts, true);
  return status ? 1 : 0;
}

uint64_t FoundTraceEnd() { return traceEnd; }

CallTable& FoundCalls() { return CallsOf(firstPassCalls); }

uint32_t CallMessageCount(uint32_t i) {
  if (i >= kCallsMax) return 0;
  return CallsFromFrames(firstPassCalls) ? frameCount[i] : messageCount[i];
}

bool CallChosen(const CallRecord& call) {
  return !decodeSettings.filter.any || CallMatches(decodeSettings.filter, call);
}

void StartCallReplay() {
  ResetCallTracking(secondPassCalls);
  HoldAllCalls(secondPassCalls);
}

uint32_t ReplayCallOf(const WalkedItem& item, SignallingFacts* facts, ByteView* message) {
  TrackedItem tracked;
  TrackWalkedItemFully(secondPassCalls, item, &tracked);
  uint32_t number = tracked.callPlusOne;
  bool fromFrame = tracked.fromFrame;
  if (number == 0 || fromFrame != CallsFromFrames(firstPassCalls)) return 0;
  *facts = tracked.facts;
  if (!fromFrame) {
    *message = item.bytes;
  } else if (!LapdFrameMessage(item.bytes, message)) {
    return 0;
  }
  return number;
}
