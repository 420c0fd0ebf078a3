#include "frame/live_expert.h"

#include <chrono>
#include <cstdio>
#include <mutex>

#include "adapter/selected_adapters.h"
#include "calls/call_tracking.h"
#include "calls/expert_follower.h"
#include "calls/finding_text.h"
#include "calls/follower_clock.h"
#include "capture/capture_file.h"
#include "capture/trace_items.h"
#include "common/console_line.h"
#include "common/text_out.h"
#include "common/trace_settings.h"
#include "decode/trace_entry.h"
#include "frame/expert_options.h"
#include "frame/key_commands.h"
#include "output/trace_follow_hook.h"
#include "platform/exit_gate.h"
#include "platform/platform.h"
#include "q931/call_rules.h"

namespace {

// The follower's tables are fed on the MessageThread and read by the main
// thread (key c, the clock's tick, a gap switch): this lock keeps them
// apart. Its holder takes no other lock. Never destroyed: the MessageThread
// may still reach it while the process ends.
std::mutex& followerMutex = *new std::mutex;

// A wait on the MessageThread counts as a wait for a lock, so that an exit
// that has begun meanwhile is not held up by it.
void FollowerLockTake() {
  if (followerMutex.try_lock()) return;
  if (!OnMessageThread()) {
    followerMutex.lock();
    return;
  }
  ExitGateLockWaitBegin();
  followerMutex.lock();
  ExitGateLockWaitEnd();
}

void FollowerLockRelease() { followerMutex.unlock(); }

// The follower's clock: nanoseconds of a steady clock, given to it as the
// entries' capture time, so that a change of the system's time moves no timer.
uint64_t ClockNow() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

constexpr uint64_t kNanosecondsPerMillisecond = 1000000;

// Each row's feed: the reassembly of its parts and the last entry's time
// stamp (a gap's).
struct RowFeed {
  TraceItemState items;
  uint32_t stamp = 0;
};

constexpr uint32_t kFailedCallsShown = 10;

// A failed call as key c shows it, composed when its finding was raised:
// its slot in the table may go to another call later.
struct FailedCall {
  uint32_t length = 0;
  char text[kTextLineSize] = {};
};

struct LiveFollower {
  RowFeed row[kMaxAdapters];
  FollowerClock clock;  // each controller's: the wall clock from its last entry on
  WalkCounts counts;
  uint64_t perSeverity[3] = {};
  uint32_t printed[2] = {};  // findings of the messages' and the frames' stream printed (and let go)
  FailedCall failed[kFailedCallsShown];
  uint32_t failedNext = 0;  // the ring's next slot
  uint32_t failedCount = 0;
  bool callsFullSaid = false;
  bool findingsFullSaid = false;
};

LiveFollower live;  // large: kept out of the stack
TextOut text;       // composed under the lock, written to the ControlStream

FindingTextContext TextContext(const CallTable& calls) {
  FindingTextContext context;
  context.calls = &calls;
  context.settings = &expertFollower.settings;
  context.adapterRole = expertFollower.settings.adapterRole;
  context.raisedNow = true;
  return context;
}

void PutNumber(TextBuilder& out, const NumberFact& n) {
  if (n.present && n.length)
    TextPut(out, n.digits, n.length);
  else
    TextChar(out, '-');
}

// "1:02:out 10 -> 5550001"
void PutCallLine(TextBuilder& out, const CallTable& calls, uint32_t callPlusOne, uint32_t controller) {
  PutFindingCall(out, TextContext(calls), callPlusOne, controller);
  if (!callPlusOne) return;
  const CallRecord& call = calls.call[callPlusOne - 1];
  TextChar(out, ' ');
  PutNumber(out, call.calling);
  TextPuts(out, " -> ");
  PutNumber(out, call.called);
}

void KeepFailedCall(const Finding& g, const CallTable& calls) {
  TextLine line;
  TextPuts(line, "  ");
  PutFindingStamp(line, g.timeStamp);
  TextChar(line, ' ');
  PutCallLine(line, calls, g.callPlusOne, g.controller);
  TextPuts(line, ", ");
  if (g.flags & kFindingHasCause)
    PutFindingCause(line, g.discriminator, g.a);
  else
    TextPuts(line, "without cause");
  TextChar(line, '\n');
  FailedCall& f = live.failed[live.failedNext];
  f.length = line.length;
  for (uint32_t i = 0; i < line.length; ++i) f.text[i] = line.buffer[i];
  live.failedNext = (live.failedNext + 1) % kFailedCallsShown;
  if (live.failedCount < kFailedCallsShown) live.failedCount += 1;
}

// Writes the composed text on a line of its own (the events line ended first).
void WriteText() {
  if (!text.length) return;
  ConsoleLineEnd();
  text.file = controlStream;
  TextFlush(text);
  std::fflush(controlStream);
}

// The stream whose findings are printed: the frames' while no signalling
// message was seen (as vorn-decode lists them).
bool FramesStandForCalls() { return firstPassCalls.messagesSeen == 0; }

// Prints the findings raised since the last look, in the order raised, and
// lets them go; says once when a table was full.
void PrintNewFindings() {
  bool frames = FramesStandForCalls();
  FollowerStream& s = frames ? expertFollower.frames : expertFollower.messages;
  const CallTable& calls = frames ? firstPassCalls.frames : firstPassCalls.messages;
  uint32_t& printed = live.printed[frames ? 1 : 0];
  if (printed > s.findingCount) printed = 0;
  for (uint32_t i = printed; i < s.findingCount; ++i) {
    const Finding& g = s.finding[i];
    const FindingCodeRow& row = FindingCodeOf(g.code);
    PrintTraceEntryPrefix(text, g.controller, g.timeStamp);
    TextPuts(text, SeverityName(static_cast<FindingSeverity>(g.severity)));
    TextChar(text, ' ');
    TextPuts(text, row.name);
    TextChar(text, ' ');
    PutFindingCall(text, TextContext(calls), g.callPlusOne, g.controller);
    TextChar(text, ' ');
    PutFindingText(text, TextContext(calls), g);
    TextChar(text, '\n');
    live.perSeverity[g.severity < 3 ? g.severity : static_cast<uint8_t>(kSeverityNote)] += 1;
    if (g.code == kFindingCallFailed) KeepFailedCall(g, calls);
  }
  // Printed as raised: the table keeps none for long.
  printed = s.findingCount;
  if (s.findingCount > kFindingsMax / 2) {
    ForgetFindings(s, s.findingCount);
    printed = 0;
  }
  FollowerStream& other = frames ? expertFollower.messages : expertFollower.frames;
  if (other.findingCount > kFindingsMax / 2) ForgetFindings(other, other.findingCount);
  if (calls.dropped && !live.callsFullSaid) {
    live.callsFullSaid = true;
    TextPrintf(text, "More than %u calls open at once: the calls beyond are not followed\n", kCallsMax);
  }
  if (s.findingsDropped && !live.findingsFullSaid) {
    live.findingsFullSaid = true;
    TextPrintf(text, "More than %u findings at once: the findings beyond are not shown\n", kFindingsMax);
  }
  WriteText();
}

void FollowEntry(uint32_t row, ByteView entry) {
  if (row >= kMaxAdapters) return;
  FollowerLockTake();
  RowFeed& r = live.row[row];
  WalkedItem item;
  item.controller = ControllerOfRow(row);
  item.captureNanoseconds = ClockNow();
  item.entryNumber = live.counts.entries + 1;
  TraceItemOfEntry(r.items, entry, item, live.counts);
  r.stamp = item.timeStamp;
  FollowerClockEntry(live.clock, item.controller, item.captureNanoseconds, item.timeStamp, item.captureNanoseconds);
  FollowWalkedItem(expertFollower, item);
  PrintNewFindings();
  FollowerLockRelease();
}

// Key e or d left a gap in the row's trace: its calls are seen in part.
void FollowGap(uint32_t row) {
  if (row >= kMaxAdapters) return;
  FollowerLockTake();
  RowFeed& r = live.row[row];
  WalkedItem item;
  item.kind = kWalkedEntry;
  item.controller = ControllerOfRow(row);
  item.captureNanoseconds = ClockNow();
  item.timeStamp = r.stamp;
  item.captureNote = kCaptureNoteDChannelEvents;
  FollowWalkedItem(expertFollower, item);
  PrintNewFindings();
  FollowerLockRelease();
}

// "U3 Outgoing call proceeding for 2.4 s"
void PutState(TextBuilder& out, const FollowedCall& c, uint64_t now) {
  if (c.state == kStateUnknown) {
    TextPuts(out, "state not known");
  } else {
    TextChar(out, expertFollower.settings.adapterRole == kRoleNetwork ? 'N' : 'U');
    TextUnsigned(out, c.state);
    TextChar(out, ' ');
    TextPuts(out, CallStateName(c.state));
  }
  uint64_t tenths = now > c.stateSince ? (now - c.stateSince) / (100 * kNanosecondsPerMillisecond) : 0;
  TextPrintf(out, " for %llu.%llu s", static_cast<unsigned long long>(tenths / 10),
             static_cast<unsigned long long>(tenths % 10));
}

// Key c: the calls in progress per controller, then the last failed calls.
void ShowCalls() {
  FollowerLockTake();
  uint64_t now = ClockNow();
  bool frames = FramesStandForCalls();
  const FollowerStream& s = frames ? expertFollower.frames : expertFollower.messages;
  const CallTable& calls = frames ? firstPassCalls.frames : firstPassCalls.messages;
  TextPuts(text, "  Calls in progress:\n");
  uint32_t shown = 0;
  const uint32_t rows = selectedAdapters.count < kMaxAdapters ? selectedAdapters.count : kMaxAdapters;
  for (uint32_t row = 0; row < rows; ++row) {
    uint32_t controller = ControllerOfRow(row);
    for (uint32_t i = 0; i < s.callsSeen; ++i) {
      const FollowedCall& c = s.call[i];
      if (c.controller != controller || c.callOrdinal != calls.call[i].ordinal || !FollowedCallInProgress(c)) continue;
      TextPuts(text, "  ");
      PutCallLine(text, calls, i + 1, controller);
      TextPuts(text, ", ");
      PutState(text, c, now);
      TextChar(text, '\n');
      shown += 1;
    }
  }
  if (!shown) TextPuts(text, "  none\n");
  TextPuts(text, "  Last failed calls:\n");
  for (uint32_t k = 0; k < live.failedCount; ++k) {
    const FailedCall& f = live.failed[(live.failedNext + kFailedCallsShown - live.failedCount + k) % kFailedCallsShown];
    TextPut(text, f.text, f.length);
  }
  if (!live.failedCount) TextPuts(text, "  none\n");
  text.file = controlStream;
  TextFlush(text);
  FollowerLockRelease();
  std::fflush(controlStream);
}

}  // namespace

void LiveExpertStart() {
  ExpertSettings settings;
  settings.adapterRole = liveExpertOptions.adapterRole;
  for (uint32_t t = 0; t < kTimers; ++t) settings.timerMilliseconds[t] = liveExpertOptions.timerMilliseconds[t];
  ResetCallTracking(firstPassCalls, false);
  ResetExpertFollower(expertFollower, firstPassCalls, settings);
  for (RowFeed& r : live.row) ResetTraceItems(r.items);
  ResetFollowerClock(live.clock);
  TraceFollower follower;
  follower.entry = FollowEntry;
  follower.gap = FollowGap;
  SetTraceFollower(follower);
  SetCallsViewCommand(ShowCalls);
}

void LiveExpertTick() {
  FollowerLockTake();
  // The adapter's clock has gone on as long as the wall clock.
  FollowerClockRun(live.clock, expertFollower, ClockNow());
  PrintNewFindings();
  FollowerLockRelease();
}

void LiveExpertSummary() {
  FollowerLockTake();
  uint64_t e = live.perSeverity[0], w = live.perSeverity[1], n = live.perSeverity[2];
  FollowerLockRelease();
  uint64_t total = e + w + n;
  ConsoleLineEnd();
  std::fprintf(controlStream, "%llu finding%s: %llu error%s, %llu warning%s, %llu note%s\n",
               static_cast<unsigned long long>(total), total == 1 ? "" : "s", static_cast<unsigned long long>(e),
               e == 1 ? "" : "s", static_cast<unsigned long long>(w), w == 1 ? "" : "s",
               static_cast<unsigned long long>(n), n == 1 ? "" : "s");
  std::fflush(controlStream);
}
