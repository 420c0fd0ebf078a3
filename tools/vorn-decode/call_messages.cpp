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
CallTracking* tallying = nullptr;

int CountItem(const WalkedItem& item, void*) {
  if (item.captureNanoseconds > traceEnd) traceEnd = item.captureNanoseconds;
  if (tallying && item.kind != kWalkedEntry) {
    bool tallied;
    TrackWalkedItem(*tallying, item, &tallied);
  }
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
  uint64_t before = s.findingsForgotten + s.findingCount;  // the table may be let go of meanwhile
  FollowWalkedItem(expertFollower, item);
  uint32_t number = LastFollowedCall(expertFollower);
  uint32_t* count = fromFrame ? frameCount : messageCount;
  if (number) count[number - 1] += 1;
  uint32_t from = before > s.findingsForgotten ? static_cast<uint32_t>(before - s.findingsForgotten) : 0;
  for (uint32_t i = from; i < s.findingCount; ++i)
    if (s.finding[i].callPlusOne) s.finding[i].ordinal = count[s.finding[i].callPlusOne - 1];
  return 0;
}

}  // namespace

int FindCalls(int argc, char** argv, WalkCounts* counts, CallTracking* tally) {
  ResetCallTracking(firstPassCalls);
  HoldAllCalls(firstPassCalls);
  tallying = tally;
  if (decodeSettings.expert) ResetExpertFollower(expertFollower, firstPassCalls, decodeSettings.expertSettings);
  for (uint32_t i = 0; i < kCallsMax; ++i) messageCount[i] = frameCount[i] = 0;
  traceEnd = 0;
  int status = WalkCaptureFiles(argc, argv, CountItem, nullptr, counts, true);
  tallying = nullptr;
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

namespace {

// The window of calls (FindWindowCalls): the calls of the table that stands
// for them so far (the frames' while no signalling message was seen), kept
// by their ordinal as they leave the table or at the end.
struct CallWindow {
  uint64_t first = 0;
  bool frames = false;
  uint32_t count = 0;
  uint64_t opened = 0;
  uint64_t dropped = 0;
  uint32_t findingCount = 0;
  uint64_t findingsDropped = 0;
};
CallWindow window;
CallRecord windowCall[kCallsMax];
uint32_t windowMessages[kCallsMax];
uint32_t windowFirstFinding[kCallsMax];
uint32_t windowLastFinding[kCallsMax];
Finding windowFinding[kFindingsMax];

bool Standing(bool frames) { return frames == (firstPassCalls.messagesSeen == 0); }

// The call's place in the window, kCallsMax when outside.
uint32_t WindowIndex(uint64_t ordinal) {
  return ordinal >= window.first && ordinal - window.first < kCallsMax ? static_cast<uint32_t>(ordinal - window.first)
                                                                       : kCallsMax;
}

void StartWindowStore(bool frames) {
  window.frames = frames;
  window.findingCount = 0;
  for (uint32_t i = 0; i < kCallsMax; ++i) windowFirstFinding[i] = windowLastFinding[i] = 0;
}

void StoreFinding(uint32_t i, const Finding& g) {
  if (window.findingCount >= kFindingsMax) {
    window.findingsDropped += 1;
    return;
  }
  Finding& kept = windowFinding[window.findingCount++];
  kept = g;
  kept.nextOfCallPlusOne = 0;
  if (windowLastFinding[i])
    windowFinding[windowLastFinding[i] - 1].nextOfCallPlusOne = window.findingCount;
  else
    windowFirstFinding[i] = window.findingCount;
  windowLastFinding[i] = window.findingCount;
}

// The call of the slot as it ends: kept when it is in the window.
void StoreCall(const CallRecord& call, uint32_t slot, bool frames) {
  uint32_t* count = frames ? frameCount : messageCount;
  uint32_t messages = count[slot];
  count[slot] = 0;  // for the slot's next call
  if (!Standing(frames)) return;
  if (window.frames != frames) StartWindowStore(frames);
  uint32_t i = WindowIndex(call.ordinal);
  if (i == kCallsMax) return;
  windowCall[i] = call;
  windowMessages[i] = messages;
  if (!decodeSettings.expert) return;
  const FollowerStream& s = frames ? expertFollower.frames : expertFollower.messages;
  if (slot >= s.callsSeen || s.call[slot].callOrdinal != call.ordinal) return;
  for (uint32_t g = s.call[slot].firstFindingPlusOne; g; g = s.finding[g - 1].nextOfCallPlusOne)
    StoreFinding(i, s.finding[g - 1]);
}

void WindowLeaving(const CallRecord& call, uint32_t slot, void* context) {
  StoreCall(call, slot, context == &firstPassCalls.frames);
}

// The follower's table of findings is full: those of the window's calls are
// kept as they stand, and the table starts again.
void WindowFindingsFull(FollowerStream& s, void*) {
  bool frames = &s == &expertFollower.frames;
  const CallTable& table = frames ? firstPassCalls.frames : firstPassCalls.messages;
  if (Standing(frames)) {
    if (window.frames != frames) StartWindowStore(frames);
    for (uint32_t k = 0; k < s.findingCount; ++k) {
      const Finding& g = s.finding[k];
      if (!g.callPlusOne) continue;
      uint32_t i = WindowIndex(g.callOrdinal);
      if (i != kCallsMax && table.call[g.callPlusOne - 1].ordinal == g.callOrdinal) StoreFinding(i, g);
    }
  }
  ForgetFindings(s, s.findingCount);
}

}  // namespace

int FindWindowCalls(int argc, char** argv, WalkCounts* counts, uint64_t first) {
  ResetCallTracking(firstPassCalls);
  firstPassCalls.messages.leaving = firstPassCalls.frames.leaving = WindowLeaving;
  firstPassCalls.messages.leavingContext = &firstPassCalls.messages;
  firstPassCalls.frames.leavingContext = &firstPassCalls.frames;
  if (decodeSettings.expert) {
    ResetExpertFollower(expertFollower, firstPassCalls, decodeSettings.expertSettings);
    expertFollower.messages.full = expertFollower.frames.full = WindowFindingsFull;
  }
  for (uint32_t i = 0; i < kCallsMax; ++i) messageCount[i] = frameCount[i] = 0;
  traceEnd = 0;
  uint64_t findingsDropped = first ? window.findingsDropped : 0;
  window = CallWindow{};
  window.first = first;
  window.findingsDropped = findingsDropped;  // counted over all windows
  StartWindowStore(true);
  if (WalkCaptureFiles(argc, argv, CountItem, nullptr, counts, true)) return 1;
  bool frames = CallsFromFrames(firstPassCalls);
  const CallTable& table = CallsOf(firstPassCalls);
  for (uint32_t slot = 0; slot < table.count; ++slot) StoreCall(table.call[slot], slot, frames);
  if (decodeSettings.expert) window.findingsDropped += FollowedStream(expertFollower).findingsDropped;
  window.opened = table.opened;
  window.dropped = table.dropped;
  window.count = table.opened > first ? static_cast<uint32_t>(table.opened - first < kCallsMax ? table.opened - first : kCallsMax) : 0;
  return 0;
}

uint32_t WindowCallCount() { return window.count; }
const CallRecord& WindowCall(uint32_t i) { return windowCall[i]; }
uint32_t WindowMessageCount(uint32_t i) { return i < kCallsMax ? windowMessages[i] : 0; }
uint64_t WindowCallsOpened() { return window.opened; }
uint64_t WindowCallsDropped() { return window.dropped; }
uint32_t WindowFirstFinding(uint32_t i) { return i < kCallsMax ? windowFirstFinding[i] : 0; }
const Finding& WindowFinding(uint32_t plusOne) { return windowFinding[plusOne - 1]; }
uint64_t WindowFindingsDropped() { return window.findingsDropped; }

void StartWindowReplay() { ResetCallTracking(secondPassCalls); }

uint32_t ReplayWindowCallOf(const WalkedItem& item, SignallingFacts* facts, ByteView* message) {
  TrackedItem tracked;
  TrackWalkedItemFully(secondPassCalls, item, &tracked);
  uint32_t number = tracked.callPlusOne;
  bool fromFrame = tracked.fromFrame;
  if (number == 0 || fromFrame != CallsFromFrames(firstPassCalls)) return 0;
  const CallTable& table = fromFrame ? secondPassCalls.frames : secondPassCalls.messages;
  uint32_t i = WindowIndex(table.call[number - 1].ordinal);
  if (i == kCallsMax || i >= window.count) return 0;
  *facts = tracked.facts;
  if (!fromFrame) {
    *message = item.bytes;
  } else if (!LapdFrameMessage(item.bytes, message)) {
    return 0;
  }
  return i + 1;
}
