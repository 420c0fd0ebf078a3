// vorn-decode --expert on flows that Q.931 and Q.921 allow, each beside its
// faulty twin: the legal flow raises no error or warning (on the user side
// and on the network side, from signalling entries and from a capture of
// D-channel frames where the frames matter), the twin exactly the finding
// expected.
#include <gtest/gtest.h>

#include "expert_test_support.h"

using namespace exporttest;

namespace {

struct TwinCase {
  const char* name;
  std::vector<Step> legal;
  std::vector<Step> faulty;  // empty: the family has no faulty twin of its own here
  const char* code;          // the one error or warning of the twin
  const char* text;          // a piece of its line
  std::vector<std::string> options = {};
};

// Every finding of the trace that is an error or a warning, as "code text".
std::vector<std::string> Alarms(const std::string& out) {
  std::vector<std::string> alarms;
  for (const std::string& f : FindingLines(out).findings)
    if (f.rfind("error ", 0) == 0 || f.rfind("warn ", 0) == 0) alarms.push_back(f.substr(f.find(' ') + 1));
  return alarms;
}

void CheckTwins(const std::vector<TwinCase>& cases) {
  for (const TwinCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessResult legal = RunExpert(Build(c.legal), c.options);
    EXPECT_EQ(Alarms(legal.out).size(), 0u) << legal.out;
    if (c.faulty.empty()) continue;
    ProcessResult faulty = RunExpert(Build(c.faulty), c.options);
    std::vector<std::string> alarms = Alarms(faulty.out);
    ASSERT_EQ(alarms.size(), 1u) << faulty.out;
    EXPECT_EQ(alarms[0].rfind(std::string(c.code) + " ", 0), 0u) << faulty.out;
    EXPECT_NE(alarms[0].find(c.text), std::string::npos) << faulty.out;
  }
}

constexpr const char* kDisconnectOut = "08 01 01 45 08 02 80 90";
constexpr const char* kReleaseIn = "08 01 81 4d";
constexpr const char* kReleaseCompleteOut = "08 01 01 5a";
constexpr const char* kReleaseOut = "08 01 01 4d";
constexpr const char* kReleaseCompleteIn = "08 01 81 5a";

}  // namespace

// A timer runs out at any later entry of its controller, whatever the entry
// is, up to the capture's last entry; entries of another controller do not
// tell of this one's clock.
TEST(ExpertLegalFlows, TimersExpireAtAnyEntryOfTheController) {
  for (char kind : {'T', 'B', 'L'}) {
    SCOPED_TRACE(kind);
    const char* body = kind == 'T' ? "4c 31 20 75 70 00" : kind == 'B' ? "04 00 01 02 03 04" : "05 00";
    ProcessResult r = RunExpert(Build({{1000, 's', kSetupOut}, {6000, kind, body}}), {});
    EXPECT_NE(r.out.find("error no-answer 1:01:out SETUP at 0:0001:000 had no answer within T303 (4 s)"),
              std::string::npos)
        << r.out;
  }
  // SETUP sent again at the first expiry, then nothing from the network: one
  // finding, and the second expiry clears the call internally.
  ProcessResult again = RunExpert(
      Build({{1000, 's', kSetupOut}, {5010, 's', kSetupOut}, Later(9100), {9200, 's', kSetupOut}, Later(20000)}), {});
  EXPECT_NE(again.out.find("no-answer 1:01:out SETUP at 0:0001:000 had no answer within T303 (4 s); SETUP sent again\n"),
            std::string::npos)
      << again.out;
  EXPECT_NE(again.out.find("no-answer: 2\n"), std::string::npos) << again.out;  // the new call of the third SETUP
  EXPECT_EQ(again.out.find("unexpected-message"), std::string::npos) << again.out;
  ProcessResult other = RunExpert(Build({{1000, 's', kSetupOut}, {6000, 'f', "08 01 7f 7b"}}), {});
  EXPECT_EQ(ErrorsAndWarnings(other.out), 0u) << other.out;
}

// A SETUP sent again after T303's first expiry is the same call: three such
// calls are three calls, in --calls, in the ladder and in the findings.
TEST(ExpertLegalFlows, SetupSentAgainIsTheSameCall) {
  std::vector<Step> steps;
  for (uint32_t k = 0; k < 3; ++k) {
    uint32_t t = 1000 + k * 20000;
    steps.push_back({t, 's', kSetupOut});
    steps.push_back({t + 4100, 's', kSetupOut});
    steps.push_back({t + 4200, 'r', kProceedingIn});
    steps.push_back({t + 4300, 'r', kConnectIn});
    steps.push_back({t + 4310, 's', kConnectAckOut});
    steps.push_back({t + 6000, 's', kDisconnectOut});
    steps.push_back({t + 6100, 'r', kReleaseIn});
    steps.push_back({t + 6200, 's', kReleaseCompleteOut});
  }
  std::vector<Record> records = Build(steps);
  std::string dir = MakeTempDirectory();
  std::string path = dir + "/again.pcap";
  ASSERT_TRUE(WriteCapture(path, records));
  ProcessResult calls = RunProcess({BinaryPath("vorn-decode"), "--calls", path});
  EXPECT_NE(calls.out.find("3 calls, 0 failed, 0 open\n"), std::string::npos) << calls.out;
  ProcessResult ladder = RunProcess({BinaryPath("vorn-decode"), "--ladder", "--call", "1:01:out", path});
  size_t first = ladder.out.find("SETUP");
  ASSERT_NE(first, std::string::npos) << ladder.out;
  EXPECT_NE(ladder.out.find("SETUP", first + 5), std::string::npos) << ladder.out;  // both SETUPs in the one call
  std::remove(path.c_str());
  std::remove(dir.c_str());
  ProcessResult expert = RunExpert(records, {});
  EXPECT_NE(expert.out.find("no-answer: 3\n3 findings: 3 errors, 0 warnings, 0 notes\n"), std::string::npos)
      << expert.out;
}

// Q.921: an I frame sent again after T200 with the same N(S) carries the
// message once; a new message under the same N(S) (after the link was set
// up again) is a message of its own.
TEST(ExpertLegalFlows, IFrameSentAgainIsFollowedOnce) {
  const char* setupFrame = "00 81 00 00 08 01 01 05 04 03 80 90 a3 18 01 83";
  std::vector<Step> steps = {{1000, 'S', setupFrame}, {2000, 'S', setupFrame}, {2100, 'R', "02 81 00 02 08 01 81 02 18 01 89"},
                             {2200, 'R', "02 81 02 02 08 01 81 07"}, {2300, 'S', "00 81 02 04 08 01 01 0f"}};
  ProcessResult r = RunExpert(Build(steps), {});
  EXPECT_EQ(r.out, "0 findings: 0 errors, 0 warnings, 0 notes\n");
  ProcessResult calls = RunExpert(Build(steps), {"--calls"});
  EXPECT_NE(calls.out.find("1 call, 0 failed, 1 open\n"), std::string::npos) << calls.out;
}
