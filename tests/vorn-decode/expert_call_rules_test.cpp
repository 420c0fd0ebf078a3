// The rows of the call-rule tables, each played as a sequence through
// vorn-decode --expert: the call state a message leaves the adapter in, on
// the user side and on the network side (Q.931 Annex A), and the elements a
// message must carry.
#include <gtest/gtest.h>

#include "expert_test_support.h"

using namespace exporttest;

namespace {

// A step by the role that sends it: 'u' the user, 'n' the network.
struct RoleStep {
  char from;
  const char* hex;
};

// The user's call (its call reference chosen by the user) and the network's.
constexpr const char* kUserSetup = "08 01 01 05 04 03 80 90 a3 18 01 83";
// The two SETUPs differ in the last octet: 83 accepts any channel, while 89 names B1 as the only
// one. Both carry call reference 01, because the side that chose the reference sends it without
// the top bit. The other side answers with 81, whichever role it has.
constexpr const char* kNetSetup = "08 01 01 05 04 03 80 90 a3 18 01 89";

// One exchange is written once, by role, and has two expected results, because user and network
// name their states separately. A DISCONNECT from the user, for instance, leaves U11 on one side
// and N11 on the other.
struct StateRow {
  const char* name;
  std::vector<RoleStep> steps;
  const char* userState;     // after the last step, the adapter on the user side
  const char* networkState;  // ... on the network side
};

const std::vector<StateRow>& StateRows() {
  // The last step of a row is normally the message under test, and the steps before it are the
  // shortest way to the state it needs. The network's first answer to the user's SETUP carries a
  // channel (18 01 89), since leaving it out is a finding of its own. To add a row, give both
  // states, as each row is played for both sides.
  static const std::vector<StateRow> rows = {
      {"SETUP from the user", {{'u', kUserSetup}}, "U1", "N1"},
      {"SETUP from the network", {{'n', kNetSetup}}, "U6", "N6"},
      {"SETUP ACK from the network", {{'u', kUserSetup}, {'n', "08 01 81 0d 18 01 89"}}, "U2", "N2"},
      {"SETUP ACK from the user", {{'n', kNetSetup}, {'u', "08 01 81 0d"}}, "U25", "N25"},
      {"CALL PROC from the network", {{'u', kUserSetup}, {'n', "08 01 81 02 18 01 89"}}, "U3", "N3"},
      {"CALL PROC from the user", {{'n', kNetSetup}, {'u', "08 01 81 02"}}, "U9", "N9"},
      {"ALERT from the network", {{'u', kUserSetup}, {'n', "08 01 81 01 18 01 89"}}, "U4", "N4"},
      {"ALERT from the user", {{'n', kNetSetup}, {'u', "08 01 81 01"}}, "U7", "N7"},
      {"CONNECT from the network", {{'u', kUserSetup}, {'n', "08 01 81 07 18 01 89"}}, "U10", "N10"},
      {"CONNECT from the user", {{'n', kNetSetup}, {'u', "08 01 81 07"}}, "U8", "N8"},
      {"CONNECT ACK from the network", {{'n', kNetSetup}, {'u', "08 01 81 07"}, {'n', "08 01 01 0f"}}, "U10", "N10"},
      {"CONNECT ACK from the user", {{'u', kUserSetup}, {'n', "08 01 81 07 18 01 89"}, {'u', "08 01 01 0f"}}, "U10",
       "N10"},
      {"DISCONNECT from the user",
       {{'u', kUserSetup}, {'n', "08 01 81 07 18 01 89"}, {'u', "08 01 01 45 08 02 80 90"}}, "U11", "N11"},
      {"DISCONNECT from the network",
       {{'u', kUserSetup}, {'n', "08 01 81 07 18 01 89"}, {'n', "08 01 81 45 08 02 80 90"}}, "U12", "N12"},
      // RELEASE: its sender waits in Release request, its receiver answers
      // RELEASE COMPLETE and is in Null.
      {"RELEASE from the user after the network's DISCONNECT",
       {{'u', kUserSetup}, {'n', "08 01 81 07 18 01 89"}, {'n', "08 01 81 45 08 02 80 90"}, {'u', "08 01 01 4d"}},
       "U19", "N0"},
      {"RELEASE from the network after the user's DISCONNECT",
       {{'u', kUserSetup}, {'n', "08 01 81 07 18 01 89"}, {'u', "08 01 01 45 08 02 80 90"}, {'n', "08 01 81 4d"}},
       "U0", "N19"},
      {"RELEASE COMPLETE",
       {{'u', kUserSetup}, {'n', "08 01 81 07 18 01 89"}, {'u', "08 01 01 45 08 02 80 90"}, {'n', "08 01 81 4d"},
        {'u', "08 01 01 5a"}},
       "U0", "N0"},
      {"RELEASE from both sides (clear collision)",
       {{'u', kUserSetup}, {'n', "08 01 81 07 18 01 89"}, {'u', "08 01 01 4d 08 02 80 90"},
        {'n', "08 01 81 4d 08 02 80 90"}},
       "U0", "N0"},
      {"SUSPEND from the user", {{'u', kUserSetup}, {'n', "08 01 81 07 18 01 89"}, {'u', "08 01 01 25"}}, "U15", "N15"},
      {"SUSPEND ACK from the network",
       {{'u', kUserSetup}, {'n', "08 01 81 07 18 01 89"}, {'u', "08 01 01 25"}, {'n', "08 01 81 2d"}}, "U0", "N0"},
      {"SUSPEND REJECT from the network",
       {{'u', kUserSetup}, {'n', "08 01 81 07 18 01 89"}, {'u', "08 01 01 25"}, {'n', "08 01 81 21 08 02 80 91"}},
       "U10", "N10"},
      {"RESUME from the user", {{'u', "08 01 01 26"}}, "U17", "N17"},
      {"RESUME ACK from the network", {{'u', "08 01 01 26"}, {'n', "08 01 81 2e 18 01 89"}}, "U10", "N10"},
      {"RESUME REJECT from the network", {{'u', "08 01 01 26"}, {'n', "08 01 81 22 08 02 80 91"}}, "U0", "N0"},
      // Messages that leave the state as it is.
      {"INFORMATION, PROGRESS, NOTIFY, FACILITY, STATUS ENQUIRY in Active",
       {{'u', kUserSetup}, {'n', "08 01 81 07 18 01 89"}, {'u', "08 01 01 7b 70 02 81 33"},
        {'n', "08 01 81 03 1e 02 80 88"}, {'n', "08 01 81 6e 27 01 80"}, {'n', "08 01 81 62 1c 03 91 a1 00"},
        {'u', "08 01 01 75"}},
       "U10", "N10"},
      {"STATUS reporting the state followed",
       {{'u', kUserSetup}, {'n', "08 01 81 02 18 01 89"}, {'n', "08 01 81 7d 08 02 80 9e 14 01 03"}}, "U3", "N3"},
  };
  return rows;
}

std::string LastCallState(const std::string& json) {
  const std::string key = "\"vorn.call_state\":\"";
  // The last occurrence is the state after the last message; earlier messages of the same output
  // may carry the field too.
  size_t at = json.rfind(key);
  // An empty result equals no expected state, so output without the field fails the comparison
  // instead of passing unnoticed.
  if (at == std::string::npos) return "";
  at += key.size();
  return json.substr(at, json.find('"', at) - at);
}

}  // namespace

TEST(ExpertCallRules, EachMessageRowOnBothSides) {
  for (const StateRow& row : StateRows()) {
    SCOPED_TRACE(row.name);
    for (bool network : {false, true}) {
      std::vector<Step> steps;
      // Steps are 100 ms apart, so the longest row, seven steps, ends 600 ms after it began. That
      // is well below the shortest timer in the table further down, 4 s, and no expiry disturbs
      // the states.
      uint32_t ms = 1000;
      for (const RoleStep& r : row.steps) {
        // The adapter sends what its own role sends. On the user side 'u' becomes 's' and 'n'
        // becomes 'r'; on the network side it is the other way round. The message bytes stay the
        // same.
        bool adapterSent = (r.from == 'n') == network;
        steps.push_back({ms, adapterSent ? 's' : 'r', r.hex});
        ms += 100;
      }
      // The side is given explicitly, because the same bytes are played in both directions and
      // only the option says which role the adapter has.
      ProcessResult r = RunExpert(Build(steps), {"--json", network ? "--side=network" : "--side=user"});
      EXPECT_EQ(LastCallState(r.out), network ? row.networkState : row.userState) << r.out;
    }
  }
}

namespace {

struct MandatoryRow {
  const char* name;
  std::vector<RoleStep> steps;  // the last one lacks the element
  // This is matched as a part of the finding's line, so a row may leave out words at either end,
  // as the NOTIFY and SUSPEND REJECT rows do.
  const char* text;             // the missing-ie finding's text
};

const std::vector<MandatoryRow>& MandatoryRows() {
  // Every step but the last has to be complete, as the test allows exactly one missing-ie finding.
  // The DISCONNECT row therefore first plays a CALL PROCEEDING with its channel; otherwise the
  // missing channel could be reported beside the missing cause. What is mandatory depends on the
  // position too: a cause is required in the first clearing message, and a channel in the
  // network's first answer. RESTART uses call reference 00, the global one, and belongs to no
  // call.
  static const std::vector<MandatoryRow> rows = {
      {"SETUP without bearer capability", {{'u', "08 01 01 05 18 01 83"}}, "SETUP from the user without Bearer"},
      {"the network's SETUP without channel", {{'n', "08 01 01 05 04 03 80 90 a3"}},
       "SETUP from the network without Channel Id"},
      {"the network's first answer without channel", {{'u', kUserSetup}, {'n', "08 01 81 01"}},
       "ALERT from the network without Channel Id"},
      {"SETUP ACK as first answer without channel", {{'u', kUserSetup}, {'n', "08 01 81 0d"}},
       "SETUP_ACK from the network without Channel Id"},
      {"CONNECT as first answer without channel", {{'u', kUserSetup}, {'n', "08 01 81 07"}},
       "CONN from the network without Channel Id"},
      {"DISCONNECT without cause", {{'u', kUserSetup}, {'n', "08 01 81 02 18 01 89"}, {'u', "08 01 01 45"}},
       "DISC from the user without Cause"},
      {"RELEASE as first clearing without cause", {{'u', kUserSetup}, {'n', "08 01 81 02 18 01 89"}, {'n', "08 01 81 4d"}},
       "REL from the network without Cause"},
      {"RELEASE COMPLETE as first clearing without cause", {{'n', kNetSetup}, {'u', "08 01 81 5a"}},
       "REL_COM from the user without Cause"},
      {"STATUS without call state", {{'u', kUserSetup}, {'n', "08 01 81 7d 08 02 80 9e"}},
       "STATUS from the network without Call State"},
      {"PROGRESS without progress indicator", {{'u', kUserSetup}, {'n', "08 01 81 02 18 01 89"}, {'n', "08 01 81 03"}},
       "PROGRESS from the network without Progress"},
      {"NOTIFY without notification indicator",
       {{'u', kUserSetup}, {'n', "08 01 81 07 18 01 89"}, {'n', "08 01 81 6e"}}, "NOTIFY from the network without"},
      {"FACILITY without facility", {{'u', kUserSetup}, {'n', "08 01 81 07 18 01 89"}, {'n', "08 01 81 62"}},
       "FACILITY from the network without Facility"},
      {"RESUME ACK without channel", {{'u', "08 01 01 26"}, {'n', "08 01 81 2e"}},
       "RESUME_ACK from the network without Channel Id"},
      {"SUSPEND REJECT without cause",
       {{'u', kUserSetup}, {'n', "08 01 81 07 18 01 89"}, {'u', "08 01 01 25"}, {'n', "08 01 81 21"}},
       "from the network without Cause"},
      {"RESTART without restart indicator", {{'n', "08 01 00 46 18 01 81"}}, "RESTART from the network without Restart"},
  };
  return rows;
}

}  // namespace

TEST(ExpertCallRules, EachMandatoryElementRow) {
  for (const MandatoryRow& row : MandatoryRows()) {
    SCOPED_TRACE(row.name);
    std::vector<Step> steps;
    uint32_t ms = 1000;
    for (const RoleStep& r : row.steps) {
      // The adapter is on the user side in every row here, so the user's messages are the ones
      // sent. The role named in the finding still has to come out right for both directions.
      steps.push_back({ms, r.from == 'u' ? 's' : 'r', r.hex});
      ms += 100;
    }
    ProcessResult r = RunExpert(Build(steps), {});
    uint32_t missing = 0;
    // Other findings may appear in the same output, such as one for the failed call, so only the
    // missing-ie errors are counted.
    for (const std::string& f : FindingLines(r.out).findings)
      if (f.rfind("error missing-ie ", 0) == 0) {
        ++missing;
        EXPECT_NE(f.find(row.text), std::string::npos) << f;
      }
    // The exact count also catches a finding raised too early by one of the preparing steps, and a
    // row that raises none at all.
    EXPECT_EQ(missing, 1u) << r.out;
  }
}

namespace {

// One row per timer: what starts it, the message that stops it in time
// (nothing raised), and the finding when nothing stops it.
struct TimerRow {
  // This is searched for after the word "within", so it has to match the printed form exactly,
  // duration included. That is how the two T304 rows, 30 s and 20 s, are told apart.
  const char* timer;
  std::vector<RoleStep> start;
  // These messages must not start a timer that itself runs out before the closing entry. In the
  // T305 row a RELEASE alone would start the 4 s of T308, so the RELEASE COMPLETE follows it.
  std::vector<RoleStep> stop;
  uint32_t expiredAfter;  // milliseconds after the start at which an entry shows the expiry
  const char* finding;
  std::vector<std::string> options = {};
};

const std::vector<TimerRow>& TimerRows() {
  // Who waits decides the duration: T304 is 30 s for the user's call and 20 s for the network's,
  // and T310 is 120 s and 10 s. The closing entry normally comes 500 ms after the limit. In the
  // T306 row it is the progress indicator (1e 02 80 88) in the network's DISCONNECT that brings
  // this timer into play.
  static const std::vector<TimerRow> rows = {
      {"T303 (4 s)", {{'u', kUserSetup}}, {{'n', "08 01 81 02 18 01 89"}}, 4500, "no-answer"},
      {"T304 (30 s)", {{'u', kUserSetup}, {'n', "08 01 81 0d 18 01 89"}}, {{'n', "08 01 81 02"}}, 30500, "overlap-stalled"},
      {"T304 (20 s)", {{'n', kNetSetup}, {'u', "08 01 81 0d"}}, {{'u', "08 01 81 01"}}, 20500, "overlap-stalled"},
      {"T310 (120 s)", {{'u', kUserSetup}, {'n', "08 01 81 02 18 01 89"}}, {{'n', "08 01 81 01"}}, 120500,
       "proceeding-stalled"},
      {"T310 (10 s)", {{'n', kNetSetup}, {'u', "08 01 81 02"}}, {{'u', "08 01 81 01"}}, 10500, "proceeding-stalled"},
      {"T313 (4 s)", {{'n', kNetSetup}, {'u', "08 01 81 07"}}, {{'n', "08 01 01 0f"}}, 4500, "no-connect-ack"},
      {"T305 (30 s)", {{'u', kUserSetup}, {'n', "08 01 81 07 18 01 89"}, {'u', "08 01 01 45 08 02 80 90"}},
       {{'n', "08 01 81 4d"}, {'u', "08 01 01 5a"}}, 30500, "disconnect-stalled"},
      {"T306 (30 s)",
       {{'u', kUserSetup}, {'n', "08 01 81 07 18 01 89"}, {'n', "08 01 81 45 08 02 80 90 1e 02 80 88"}},
       {{'n', "08 01 81 4d"}, {'u', "08 01 01 5a"}}, 32500, "disconnect-stalled"},
      {"T308 (4 s)", {{'u', kUserSetup}, {'n', "08 01 81 07 18 01 89"}, {'u', "08 01 01 4d 08 02 80 90"}},
       {{'n', "08 01 81 5a"}}, 4500, "release-stalled"},
  };
  return rows;
}

// The clock is passed by pointer and left 100 ms after the last step, so a second call continues
// the sequence where the first one ended. Three steps from 1000 are placed at 1000, 1100 and 1200
// and leave 1300.
std::vector<Step> UserSideSteps(const std::vector<RoleStep>& steps, uint32_t* ms) {
  std::vector<Step> out;
  for (const RoleStep& r : steps) {
    out.push_back({*ms, r.from == 'u' ? 's' : 'r', r.hex});
    *ms += 100;
  }
  return out;
}

}  // namespace

TEST(ExpertCallRules, EachTimerStartedAndStopped) {
  for (const TimerRow& row : TimerRows()) {
    SCOPED_TRACE(row.timer);
    uint32_t ms = 1000;
    std::vector<Step> started = UserSideSteps(row.start, &ms);
    // The timer runs from the last starting step, which is 100 ms before the clock. This has to be
    // taken before the stopping steps are built, because they move the clock on.
    uint32_t startedAt = ms - 100;
    // For T303 the SETUP is at 1000, the CALL PROCEEDING at 1100 and the closing entry at 5500.
    // Expiry is judged by the times in the trace, so without a later entry there would be nothing
    // to show that the time had passed, and the test itself never waits.
    std::vector<Step> stopped = Then(Then(started, UserSideSteps(row.stop, &ms)), {Later(startedAt + row.expiredAfter)});
    EXPECT_EQ(ErrorsAndWarnings(RunExpert(Build(stopped), row.options).out), 0u);
    // The same start and the same closing entry, with only the stopping messages left out, so the
    // one finding expected can come from nothing else.
    ProcessResult r = RunExpert(Build(Then(started, {Later(startedAt + row.expiredAfter)})), row.options);
    EXPECT_EQ(ErrorsAndWarnings(r.out), 1u) << r.out;
    EXPECT_NE(r.out.find(std::string(row.finding) + " "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(std::string("within ") + row.timer), std::string::npos) << r.out;
  }
}
