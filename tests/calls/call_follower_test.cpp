// The call follower called directly, as the walk of a capture calls it: one
// walked item at a time into FollowWalkedItem, the call states and findings
// read from its tables. No program runs.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "calls/call_tracking.h"
#include "calls/expert_follower.h"
#include "calls/finding_text.h"
#include "capture/capture_file.h"
#include "support/hex_bytes.h"

namespace {

constexpr uint64_t kNanosecondsPerMillisecond = 1000000;

// One item of a walked trace on controller 1: a message sent ('s') or
// received ('r') at ms, a gap note of the capture ('g'), or any other entry
// that only moves the trace's clock on ('t').
struct Item {
  uint32_t ms;
  char kind;
  const char* hex = "";
};

struct Followed {
  std::vector<std::string> states;  // after each message: "U1", "N10", "-" when not known
  std::vector<uint8_t> codes;       // the findings, in order
  std::vector<uint8_t> severities;
  std::vector<uint32_t> callOfFinding;
};

// Feeds the items to the follower of the program's own tables and reads back
// what it kept.
Followed Follow(const std::vector<Item>& items, const ExpertSettings& settings = {}) {
  ResetCallTracking(firstPassCalls);
  ResetExpertFollower(expertFollower, firstPassCalls, settings);
  Followed out;
  std::vector<std::vector<uint8_t>> bytes;  // alive as long as the walk
  bytes.reserve(items.size());
  for (const Item& i : items) {
    bytes.push_back(HexToBytes(i.hex));
    WalkedItem item;
    item.controller = 1;
    item.timeStamp = i.ms;
    item.captureNanoseconds = (1800000000000ull + i.ms) * kNanosecondsPerMillisecond;
    item.kind = i.kind == 's' || i.kind == 'r' ? kWalkedMessage : kWalkedEntry;
    if (item.kind == kWalkedMessage) {
      item.direction = i.kind == 's' ? kDirectionSent : kDirectionReceived;
      item.signallingKind = i.kind == 's' ? 32 : 16;
      item.bytes = ByteView{bytes.back().data(), static_cast<uint32_t>(bytes.back().size())};
      item.announcedLength = item.bytes.size;
    }
    if (i.kind == 'g') item.captureNote = kCaptureNoteCompleteTrace;
    FollowWalkedItem(expertFollower, item);
    if (item.kind != kWalkedMessage) continue;
    uint32_t call = LastFollowedCall(expertFollower);
    uint8_t state = call ? expertFollower.messages.call[call - 1].state : kStateUnknown;
    std::string text = "-";
    if (state != kStateUnknown) text = (settings.adapterRole == kRoleNetwork ? "N" : "U") + std::to_string(state);
    out.states.push_back(text);
  }
  const FollowerStream& s = expertFollower.messages;
  for (uint32_t k = 0; k < s.findingCount; ++k) {
    out.codes.push_back(s.finding[k].code);
    out.severities.push_back(s.finding[k].severity);
    out.callOfFinding.push_back(s.finding[k].callPlusOne);
  }
  return out;
}

const char* const kSetupOut = "08 01 01 05 04 03 80 90 a3 18 01 89 70 03 81 31 32";
const char* const kProceedingIn = "08 01 81 02 18 01 89";
const char* const kAlertingIn = "08 01 81 01";
const char* const kConnectIn = "08 01 81 07";
const char* const kConnectAckOut = "08 01 01 0f";
const char* const kDisconnectOut = "08 01 01 45 08 02 80 90";
const char* const kReleaseIn = "08 01 81 4d";
const char* const kReleaseCompleteOut = "08 01 01 5a";

TEST(CallFollower, FollowsAnOutgoingCallThroughItsStatesWithoutFindings) {
  Followed f = Follow({{1000, 's', kSetupOut},
                       {1100, 'r', kProceedingIn},
                       {1200, 'r', kAlertingIn},
                       {2000, 'r', kConnectIn},
                       {2050, 's', kConnectAckOut},
                       {9000, 's', kDisconnectOut},
                       {9100, 'r', kReleaseIn},
                       {9200, 's', kReleaseCompleteOut},
                       {90000, 't'}});
  EXPECT_EQ(f.states, (std::vector<std::string>{"U1", "U3", "U4", "U10", "U10", "U11", "U0", "U0"}));
  EXPECT_TRUE(f.codes.empty());
  EXPECT_EQ(firstPassCalls.messages.count, 1u);
}

TEST(CallFollower, TheNetworkSideFollowsTheSameCallInItsOwnStates) {
  ExpertSettings network;
  network.adapterRole = kRoleNetwork;
  // The adapter is the network: it offers the call and the far user answers.
  Followed f = Follow({{1000, 's', "08 01 01 05 04 03 80 90 a3 18 01 89"},
                       {1100, 'r', "08 01 81 02"},
                       {1200, 'r', kConnectIn},
                       {1300, 's', kConnectAckOut}},
                      network);
  EXPECT_EQ(f.states, (std::vector<std::string>{"N6", "N9", "N8", "N10"}));
  EXPECT_TRUE(f.codes.empty());
}

// The timers run on the trace's own clock: a finding is raised by the first
// item after the expiry, whatever kind of entry it is, and not before.
TEST(CallFollower, TimersRunOutOnTheTracesClock) {
  struct Case {
    const char* name;
    std::vector<Item> items;
    std::vector<uint8_t> codes;
  };
  const std::vector<Case> cases = {
      {"T303 runs out at the next entry", {{1000, 's', kSetupOut}, {5100, 't'}}, {kFindingNoAnswer}},
      {"T303 has not run out yet", {{1000, 's', kSetupOut}, {4900, 't'}}, {}},
      {"T310 after CALL PROCEEDING", {{1000, 's', kSetupOut}, {1100, 'r', kProceedingIn}, {122000, 't'}},
       {kFindingProceedingStalled}},
      {"the answer stops T303", {{1000, 's', kSetupOut}, {1100, 'r', kProceedingIn}, {1200, 'r', kAlertingIn},
                                 {60000, 't'}}, {}},
      {"T305 after the adapter's DISCONNECT",
       {{1000, 's', kSetupOut}, {1100, 'r', kProceedingIn}, {2000, 'r', kConnectIn}, {2050, 's', kConnectAckOut},
        {3000, 's', kDisconnectOut}, {34000, 't'}},
       {kFindingDisconnectStalled}},
  };
  for (const Case& c : cases) {
    Followed f = Follow(c.items);
    EXPECT_EQ(f.codes, c.codes) << c.name;
    for (uint32_t call : f.callOfFinding) EXPECT_EQ(call, 1u) << c.name;
  }
}

TEST(CallFollower, TimerSettingsChangeWhenATimerRunsOut) {
  ExpertSettings settings;
  settings.timerMilliseconds[kTimerT303] = 10000;
  EXPECT_EQ(TimerMilliseconds(settings, kTimerT303, kRoleUser), 10000u);
  EXPECT_TRUE(Follow({{1000, 's', kSetupOut}, {6000, 't'}}, settings).codes.empty());
  EXPECT_EQ(Follow({{1000, 's', kSetupOut}, {11100, 't'}}, settings).codes,
            (std::vector<uint8_t>{kFindingNoAnswer}));
}

TEST(CallFollower, MessagesAgainstTheStatesAreFound) {
  Followed f = Follow({{1000, 's', kSetupOut}, {1100, 'r', kProceedingIn}, {1200, 'r', "08 01 81 0f"}});
  ASSERT_EQ(f.codes, (std::vector<uint8_t>{kFindingUnexpectedMessage}));
  EXPECT_EQ(f.severities[0], FindingCodeOf(kFindingUnexpectedMessage).severity);
}

// A gap in the trace (complete tracing switched off and on) leaves the calls
// open across it seen in part: their state is no longer known and no timer
// of theirs runs out.
TEST(CallFollower, AGapInTheTraceLeavesOpenCallsSeenInPart) {
  auto timedOut = [](const Followed& f) {
    for (uint8_t code : f.codes)
      if (code == kFindingNoAnswer) return true;
    return false;
  };
  EXPECT_TRUE(timedOut(Follow({{1000, 's', kSetupOut}, {9000, 't'}, {9100, 'r', kReleaseIn}})));
  Followed f = Follow({{1000, 's', kSetupOut}, {1500, 'g'}, {9000, 't'}, {9100, 'r', kReleaseIn}});
  EXPECT_FALSE(timedOut(f));
  EXPECT_EQ(f.states[0], "U1");
  EXPECT_TRUE(expertFollower.messages.call[0].partial);
}

// One row per code: a name of its own and a composer that writes its text.
TEST(CallFollower, EveryFindingCodeHasARowWithItsText) {
  std::set<std::string> names;
  ExpertSettings settings;
  FindingTextContext context;
  context.calls = &firstPassCalls.messages;
  context.settings = &settings;
  for (uint8_t code = 0; code < kFindingCodes; ++code) {
    const FindingCodeRow& row = FindingCodeOf(code);
    ASSERT_NE(row.name, nullptr) << int(code);
    EXPECT_TRUE(names.insert(row.name).second) << row.name;
    EXPECT_NE(std::string(SeverityName(row.severity)), "") << row.name;
    Finding g;
    g.code = code;
    TextLine text;
    TextClear(text);
    PutFindingText(text, context, g);
    EXPECT_GT(text.length, 0u) << row.name;
  }
  EXPECT_STREQ(FindingCodeOf(kFindingCodes).name, "?");
}

}  // namespace
