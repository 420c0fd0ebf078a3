#include "calls/call_windows.h"

#include "calls/call_tracking.h"
#include "calls/expert_follower.h"
#include "decode/lapd_frame.h"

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
CallPassSettings settings;  // of the pass started last

int CountItem(const WalkedItem& item, void*) {
  if (item.captureNanoseconds > traceEnd) traceEnd = item.captureNanoseconds;
  if (tallying && item.kind != kWalkedEntry) {
    bool tallied;
    TrackWalkedItem(*tallying, item, &tallied);
  }
  if (item.kind == kWalkedEntry && !settings.expert) return 0;
  bool fromFrame;
  if (!settings.expert) {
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

void StartCallCount(const CallPassSettings& s, CallTracking* tally) {
  settings = s;
  ResetCallTracking(firstPassCalls);
  HoldAllCalls(firstPassCalls);
  tallying = tally;
  if (settings.expert) ResetExpertFollower(expertFollower, firstPassCalls, settings.expertSettings);
  for (uint32_t i = 0; i < kCallsMax; ++i) messageCount[i] = frameCount[i] = 0;
  traceEnd = 0;
}

int CountCallItem(const WalkedItem& item, void* context) { return CountItem(item, context); }

void EndCallCount() { tallying = nullptr; }

uint64_t FoundTraceEnd() { return traceEnd; }

CallTable& FoundCalls() { return CallsOf(firstPassCalls); }

uint32_t CallMessageCount(uint32_t i) {
  if (i >= kCallsMax) return 0;
  return CallsFromFrames(firstPassCalls) ? frameCount[i] : messageCount[i];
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

// The windows of calls (FindWindowCalls): the calls of the table that stands
// for them so far (the frames' while no signalling message was seen), kept
// by their ordinal as they leave the table or at the end. Two of them: the
// one read while the next is found in the same walk.
// Plain members and arrays of their own: zero at start without a line of
// code, so that the tables take no memory until used.
struct CallWindow {
  uint64_t first;
  bool frames;
  bool framesStand;  // found: the frames' calls stand for the calls
  uint32_t count;
  uint64_t opened;
  uint64_t dropped;
  uint32_t findingCount;
  uint64_t findingsDropped;
  uint32_t index;  // of its arrays
};
CallWindow windows[2];
CallRecord windowCall[2][kCallsMax];
uint32_t windowMessages[2][kCallsMax];
uint32_t windowFirstFinding[2][kCallsMax];
uint32_t windowLastFinding[2][kCallsMax];
Finding windowFinding[2][kFindingsMax];
uint32_t reading = 0;  // the window read; the other is found
uint64_t findingsDroppedRead = 0;  // in the windows read so far

CallWindow& Found() {
  windows[1 - reading].index = 1 - reading;
  return windows[1 - reading];
}
const CallWindow& Read() {
  windows[reading].index = reading;
  return windows[reading];
}

bool Standing(bool frames) { return frames == (firstPassCalls.messagesSeen == 0); }

// The call's place in the window, kCallsMax when outside.
uint32_t WindowIndex(const CallWindow& w, uint64_t ordinal) {
  return ordinal >= w.first && ordinal - w.first < kCallsMax ? static_cast<uint32_t>(ordinal - w.first) : kCallsMax;
}

void StartWindowStore(bool frames) {
  CallWindow& w = Found();
  w.frames = frames;
  w.findingCount = 0;
  for (uint32_t i = 0; i < kCallsMax; ++i) windowFirstFinding[w.index][i] = windowLastFinding[w.index][i] = 0;
}

void StoreFinding(uint32_t i, const Finding& g) {
  CallWindow& w = Found();
  if (w.findingCount >= kFindingsMax) {
    w.findingsDropped += 1;
    return;
  }
  Finding& kept = windowFinding[w.index][w.findingCount++];
  kept = g;
  kept.nextOfCallPlusOne = 0;
  if (windowLastFinding[w.index][i])
    windowFinding[w.index][windowLastFinding[w.index][i] - 1].nextOfCallPlusOne = w.findingCount;
  else
    windowFirstFinding[w.index][i] = w.findingCount;
  windowLastFinding[w.index][i] = w.findingCount;
}

// The call of the slot as it ends: kept when it is in the window.
void StoreCall(const CallRecord& call, uint32_t slot, bool frames) {
  uint32_t* count = frames ? frameCount : messageCount;
  uint32_t messages = count[slot];
  count[slot] = 0;  // for the slot's next call
  if (!Standing(frames)) return;
  CallWindow& w = Found();
  if (w.frames != frames) StartWindowStore(frames);
  uint32_t i = WindowIndex(w, call.ordinal);
  if (i == kCallsMax) return;
  windowCall[w.index][i] = call;
  windowMessages[w.index][i] = messages;
  if (!settings.expert) return;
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
    if (Found().frames != frames) StartWindowStore(frames);
    for (uint32_t k = 0; k < s.findingCount; ++k) {
      const Finding& g = s.finding[k];
      if (!g.callPlusOne) continue;
      uint32_t i = WindowIndex(Found(), g.callOrdinal);
      if (i != kCallsMax && table.call[g.callPlusOne - 1].ordinal == g.callOrdinal) StoreFinding(i, g);
    }
  }
  ForgetFindings(s, s.findingCount);
}

}  // namespace

void StartWindowFind(uint64_t first, const CallPassSettings& s) {
  settings = s;
  ResetCallTracking(firstPassCalls);
  firstPassCalls.messages.leaving = firstPassCalls.frames.leaving = WindowLeaving;
  firstPassCalls.messages.leavingContext = &firstPassCalls.messages;
  firstPassCalls.frames.leavingContext = &firstPassCalls.frames;
  if (settings.expert) {
    ResetExpertFollower(expertFollower, firstPassCalls, settings.expertSettings);
    expertFollower.messages.full = expertFollower.frames.full = WindowFindingsFull;
  }
  for (uint32_t i = 0; i < kCallsMax; ++i) messageCount[i] = frameCount[i] = 0;
  traceEnd = 0;
  if (first == 0) findingsDroppedRead = 0;
  CallWindow& w = Found();
  w.first = first;
  w.frames = false;
  w.count = 0;
  w.findingsDropped = 0;
  StartWindowStore(true);
}

int FindWindowItem(const WalkedItem& item, void* context) { return CountItem(item, context); }

void EndWindowFind() {
  CallWindow& w = Found();
  bool frames = CallsFromFrames(firstPassCalls);
  const CallTable& table = CallsOf(firstPassCalls);
  for (uint32_t slot = 0; slot < table.count; ++slot) StoreCall(table.call[slot], slot, frames);
  if (settings.expert) w.findingsDropped += FollowedStream(expertFollower).findingsDropped;
  w.framesStand = frames;
  w.opened = table.opened;
  w.dropped = table.dropped;
  w.count = table.opened > w.first
                ? static_cast<uint32_t>(table.opened - w.first < kCallsMax ? table.opened - w.first : kCallsMax)
                : 0;
}

void ReadFoundWindow() {
  reading = 1 - reading;
  findingsDroppedRead += Read().findingsDropped;
}

bool WindowWalksEveryEntry() { return settings.expert; }

uint32_t WindowCallCount() { return Read().count; }
const CallRecord& WindowCall(uint32_t i) { return windowCall[Read().index][i]; }
uint32_t WindowMessageCount(uint32_t i) { return i < kCallsMax ? windowMessages[Read().index][i] : 0; }
uint64_t WindowCallsOpened() { return Read().opened; }
uint64_t WindowCallsDropped() { return Read().dropped; }
uint32_t WindowFirstFinding(uint32_t i) { return i < kCallsMax ? windowFirstFinding[Read().index][i] : 0; }
const Finding& WindowFinding(uint32_t plusOne) { return windowFinding[Read().index][plusOne - 1]; }
uint64_t WindowFindingsDropped() { return findingsDroppedRead; }

void StartWindowReplay() { ResetCallTracking(secondPassCalls); }

uint32_t ReplayWindowCallOf(const WalkedItem& item, SignallingFacts* facts, ByteView* message) {
  TrackedItem tracked;
  TrackWalkedItemFully(secondPassCalls, item, &tracked);
  uint32_t number = tracked.callPlusOne;
  bool fromFrame = tracked.fromFrame;
  const CallWindow& w = Read();
  if (number == 0 || fromFrame != w.framesStand) return 0;
  const CallTable& table = fromFrame ? secondPassCalls.frames : secondPassCalls.messages;
  uint32_t i = WindowIndex(w, table.call[number - 1].ordinal);
  if (i == kCallsMax || i >= w.count) return 0;
  *facts = tracked.facts;
  if (!fromFrame) {
    *message = item.bytes;
  } else if (!LapdFrameMessage(item.bytes, message)) {
    return 0;
  }
  return i + 1;
}
