#include "follow_run.h"

#include <chrono>
#include <cstdio>

#include "calls/follower_clock.h"
#include "calls/message_call_state.h"
#include "capture/growing_capture.h"
#include "capture/link_types.h"
#include "capture_walk.h"
#include "common/record_types.h"
#include "common/trace_settings.h"
#include "decode_errors.h"
#include "decode_options.h"
#include "expert_report.h"
#include "platform/platform.h"
#include "trace_output.h"

namespace {

// How long a look at the file that found nothing new waits before the next:
// short enough for a console, long enough to cost nothing.
constexpr uint32_t kPollMilliseconds = 100;
// While records keep coming, the clock still runs this often for the
// controllers that stay silent.
constexpr uint64_t kClockTurnNanoseconds = 200 * 1000000ull;

GrowingCapture growing;  // large: kept out of the stack
FollowerClock wallClock;
WalkCounts counts;

uint64_t SteadyNow() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

enum FollowEnd : uint8_t { kEndNone, kEndQuit, kEndCount, kEndFault, kEndChanged };

struct Follow {
  bool list = false;    // --expert alone
  bool states = false;  // --expert with -V or --json
  bool framesStand = false;  // the trace's findings: the frames' (a capture of D-channel frames)
};

// The timers due by now run out; their findings go out as the mode writes them.
void RunClock(const Follow& f, uint64_t now) {
  if (f.list) {
    FollowerClockRun(wallClock, expertFollower, now);
    ExpertListNew();
    return;
  }
  ChooseTraceFindings(f.framesStand);
  uint32_t before = TraceFindingCount();
  FollowerClockRun(wallClock, expertFollower, now);
  PutFindingsOfEntry(TraceText(), decodeSettings.json, before);
}

void SayEnd(const char* path, GrowingChange change) {
  switch (change) {
    case kGrowingReplaced:
      DecodeNote("%s: another file has its name now (rotated): following ends\n", path);
      break;
    case kGrowingRemoved: DecodeNote("%s: the file was removed: following ends\n", path); break;
    case kGrowingShrank:
      DecodeNote("%s: the file shrank below the %llu bytes read (written anew): following ends\n",
              path, static_cast<unsigned long long>(GrowingCaptureOffset(growing)));
      break;
    case kGrowingSame: DecodeNote("%s: following ends at a quit signal\n", path); break;
  }
}

}  // namespace

int RunFollow(const char* path, bool expertList, bool expertTrace) {
  CaptureFault fault;
  if (GrowingCaptureOpen(growing, path, &fault)) {
    return CaptureFileFault(path, fault);
  }
  // A quit signal ends the loop below, which ends the output in order.
  ConsoleInstallQuitHandlers(nullptr);
  Follow f;
  f.list = expertList;
  f.states = expertTrace;
  bool clocked = f.list || f.states;
  if (f.list) {
    ExpertListBegin(&counts);
    WalkBegin(FollowExpertItem, nullptr, &counts, true);
  } else {
    if (f.states) ResetTraceCallStates(decodeSettings.expertSettings);
    if (TraceOutputBegin(f.states)) {
      GrowingCaptureClose(growing);
      return 1;
    }
  }
  ResetFollowerClock(wallClock);
  uint64_t lastRun = SteadyNow();
  FollowEnd end = kEndNone;
  GrowingChange change = kGrowingSame;
  while (end == kEndNone) {
    if (ConsoleQuitPending()) {
      end = kEndQuit;
      break;
    }
    CaptureRecord record;
    int got = GrowingCaptureRead(growing, &record, &fault);
    if (got < 0) {
      end = kEndFault;
      break;
    }
    uint64_t now = SteadyNow();
    bool messageFollows = growing.reader.partPending;
    if (got > 0) {
      if (clocked)
        FollowerClockEntry(wallClock, record.controller, record.nanoseconds, U32LEOr(record.entry, kEntryTimeStamp), now);
      if (f.list) {
        WalkRecord(record, messageFollows, path);
        ExpertListNew();
      } else {
        f.framesStand = record.linkType != kLinkTypeTraceEntries;
        if (!TraceOutputRecord(record, messageFollows)) end = kEndCount;
      }
      // A frame's message comes next, at once: nothing goes between them.
      if (end != kEndNone || messageFollows || !clocked || now - lastRun < kClockTurnNanoseconds) continue;
    }
    if (clocked) {
      RunClock(f, now);
      lastRun = now;
    }
    if (got > 0) continue;
    if (!f.list) TraceOutputWaiting();
    change = GrowingCaptureChange(growing);
    if (change != kGrowingSame) {
      end = kEndChanged;
      break;
    }
    SleepMilliseconds(kPollMilliseconds);
  }
  int exitCode = 0;
  if (end == kEndFault) {
    TraceTextFlush();
    if (f.list) ExpertListNew();
    fflush(stdout);
    CaptureFileFault(path, fault);
    if (!f.list) TraceOutputEnd(true);
    GrowingCaptureClose(growing);
    return 1;
  }
  if (f.list) {
    exitCode = ExpertListEnd(counts);
  } else {
    exitCode = TraceOutputEnd(false);
    if (f.states && TraceFindingsDropped())
      DecodeNote("more than %u findings at one entry: %llu not shown\n", kFindingsMax,
              static_cast<unsigned long long>(TraceFindingsDropped()));
    if (fflush(stdout) != 0 || ferror(stdout)) {
      StandardOutputFault();
      exitCode = 1;
    }
  }
  GrowingCaptureClose(growing);
  if (end == kEndQuit || end == kEndChanged) SayEnd(path, end == kEndQuit ? kGrowingSame : change);
  return exitCode;
}
