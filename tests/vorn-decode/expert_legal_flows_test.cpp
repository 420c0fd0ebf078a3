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
  EXPECT_NE(ladder.out.find("0:0001:000    |-- SETUP ------------>| -> 12, any\n"
                            "0:0005:100    |-- SETUP ------------>| -> 12, any\n"
                            "0:0005:200    |<-------- CALL_PROC --| B1\n"),
            std::string::npos)
      << ladder.out;
  EXPECT_NE(ladder.out.find("\n3 calls, 0 failed, 0 open\n"), std::string::npos) << ladder.out;
  std::string page = dir + "/report.html";
  ProcessResult report = RunProcess({BinaryPath("vorn-decode"), "--report", page, path});
  EXPECT_NE(report.err.find(": 3 calls, "), std::string::npos) << report.err;
  std::FILE* f = std::fopen(page.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::string html;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) html.append(buffer, n);
  std::fclose(f);
  std::remove(page.c_str());
  EXPECT_NE(html.find("<dd id=\"call-counts\">3 calls, 0 failed, 0 open"), std::string::npos);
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
  // The link set up again between: the same frame is the next message (a
  // second STATUS ENQUIRY), no copy.
  std::vector<Step> twice = Then(steps, {{3000, 'S', "00 81 04 04 08 01 01 75"}, {3100, 'S', "00 81 7f"},
                                         {3110, 'R', "00 81 73"}, {3200, 'S', "00 81 04 04 08 01 01 75"}});
  ProcessResult json = RunExpert(Build(twice), {"--json"});
  size_t first = json.out.find("08 01 01 75");
  ASSERT_NE(first, std::string::npos) << json.out;
  size_t second = json.out.find("08 01 01 75", first + 1);
  ASSERT_NE(second, std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"vorn.call_state\":\"U10\"", second), std::string::npos) << json.out;
}

namespace {

// Messages of the network's SETUP on the user side ('r' from the network);
// with --side=network the same bytes are the adapter's own ('s').
constexpr const char* kNetworkSetup = "08 01 01 05 04 03 80 90 a3 18 01 89";
constexpr const char* kSetupNoNumber = "08 01 01 05 04 03 80 90 a3 18 01 83";
constexpr const char* kInfoFromCaller = "08 01 01 7b 70 02 81 33";
constexpr const char* kSetupAckToCaller = "08 01 81 0d 18 01 89";
constexpr const char* kDisconnectInBand = "08 01 81 45 08 02 80 90 1e 02 80 88";

const std::vector<TwinCase>& Families() {
  static const std::vector<TwinCase> cases = {
      // Overlap dialling ended by T302: CALL PROCEEDING 15 s after the last
      // INFORMATION; T304 of the side sending the digits decides a stall.
      {"overlap sending, the network ends the dialling at T302",
       {{1000, 's', kSetupNoNumber}, {1100, 'r', kSetupAckToCaller}, {2000, 's', kInfoFromCaller},
        {17050, 'r', "08 01 81 02"}, {18000, 'r', "08 01 81 01"}, {19000, 'r', kConnectIn}, {19010, 's', kConnectAckOut}},
       {{1000, 's', kSetupNoNumber}, {1100, 'r', kSetupAckToCaller}, {2000, 's', kInfoFromCaller}, Later(33000)},
       "overlap-stalled", "after INFO at 0:0002:000 no INFO and no next call message within T304 (30 s)"},
      {"overlap sending, the number incomplete at T302",
       {{1000, 's', kSetupNoNumber}, {1100, 'r', kSetupAckToCaller}, {2000, 's', kInfoFromCaller},
        {17050, 'r', "08 01 81 45 08 02 80 9c"}, {17100, 's', kReleaseOut}, {17200, 'r', kReleaseCompleteIn}},
       {}, "", ""},
      {"overlap sending seen from the network",
       {{1000, 'r', kSetupNoNumber}, {1100, 's', kSetupAckToCaller}, {2000, 'r', kInfoFromCaller},
        {17050, 's', "08 01 81 02"}, {18000, 's', "08 01 81 01"}, {19000, 's', "08 01 81 07"}, {19010, 'r', "08 01 01 0f"}},
       {{1000, 'r', kSetupNoNumber}, {1100, 's', kSetupAckToCaller}, {2000, 'r', kInfoFromCaller}, Later(33000)},
       "overlap-stalled", "T304 (30 s)", {"--side=network"}},
      {"overlap receiving, the adapter ends the dialling at T302",
       {{1000, 'r', kSetupIn}, {1100, 's', kSetupAckToCaller}, {2000, 'r', kInfoFromCaller}, {17050, 's', "08 01 81 02"},
        {18000, 's', "08 01 81 01"}, {19000, 's', kConnectOut}, {19100, 'r', kConnectAckIn}},
       {{1000, 'r', kSetupIn}, {1100, 's', kSetupAckToCaller}, {2000, 'r', kInfoFromCaller}, Later(23000)},
       "overlap-stalled", "T304 (20 s)"},
      // DISCONNECT with in-band information: the user may stay; the
      // network releases at T306.
      {"DISCONNECT with in-band tones, the user listens",
       Then(kConnectedOut, {{2000, 'r', kDisconnectInBand}, {32100, 'r', kReleaseIn}, {32200, 's', kReleaseCompleteOut}}),
       Then(kConnectedOut, {{2000, 'r', kDisconnectInBand}, Later(35000)}), "disconnect-stalled",
       "DISC at 0:0002:000 with in-band information, then no REL from the network within T306 (30 s)"},
      {"DISCONNECT with in-band tones, seen from the network",
       {{1000, 'r', "08 01 01 05 04 03 80 90 a3 70 03 81 32 31"}, {1100, 's', "08 01 81 02 18 01 89"},
        {1200, 's', "08 01 81 07"}, {1300, 'r', "08 01 01 0f"}, {2000, 's', kDisconnectInBand},
        {32100, 's', "08 01 81 4d"}, {32200, 'r', "08 01 01 5a"}},
       {{1000, 'r', "08 01 01 05 04 03 80 90 a3 70 03 81 32 31"}, {1100, 's', "08 01 81 02 18 01 89"},
        {1200, 's', "08 01 81 07"}, {1300, 'r', "08 01 01 0f"}, {2000, 's', kDisconnectInBand}, Later(35000)},
       "disconnect-stalled", "T306 (30 s)", {"--side=network"}},
      {"DISCONNECT with in-band tones, the user releases at once",
       Then(kConnectedOut, {{2000, 'r', kDisconnectInBand}, {2100, 's', kReleaseOut}, {2200, 'r', kReleaseCompleteIn}}),
       Then(kConnectedOut, {{2000, 'r', "08 01 81 45 08 02 80 90"}, Later(33000)}), "disconnect-stalled",
       "had no REL or DISC within T305 (30 s)"},
      // Point-to-multipoint: several terminals answer one SETUP.
      {"broadcast SETUP answered by three terminals (D-channel frames)",
       {{1000, 'R', "02 ff 03 08 01 01 05 04 03 80 90 a3 18 01 89"},
        {1100, 'S', "00 81 00 00 08 01 81 02"},
        {1150, 'S', "00 83 00 00 08 01 81 01"},
        {1200, 'S', "00 85 00 00 08 01 81 5a 08 02 80 d8"},
        {3000, 'S', "00 83 02 00 08 01 81 07"},
        {3010, 'R', "02 83 00 04 08 01 01 0f"},
        {3020, 'R', "02 81 00 02 08 01 01 4d 08 02 80 9a"},
        {3030, 'S', "00 81 02 02 08 01 81 5a"},
        {9000, 'S', "00 83 04 02 08 01 81 45 08 02 80 90"},
        {9100, 'R', "02 83 02 06 08 01 01 4d"},
        {9200, 'S', "00 83 06 04 08 01 81 5a"}},
       {{1000, 'R', "02 81 00 00 08 01 01 05 04 03 80 90 a3 18 01 89"}, Later(6000)}, "no-answer",
       "SETUP at 0:0001:000 had no answer within T303 (4 s)"},
      {"broadcast SETUP that the terminal ignores (its signalling messages)", {{1000, 'r', kNetworkSetup}, Later(20000)},
       {}, "", ""},
      {"broadcast SETUP ignored by every terminal (D-channel frames)",
       {{1000, 'R', "02 ff 03 08 01 01 05 04 03 80 90 a3 18 01 89"}, Later(20000)}, {}, "", ""},
      {"SETUP answered by several terminals, seen from the network",
       {{1000, 's', kNetworkSetup}, {1100, 'r', "08 01 81 02"}, {1200, 'r', "08 01 81 01"}, {1300, 'r', "08 01 81 02"},
        {1400, 'r', "08 01 81 5a 08 02 80 d8"}, {2000, 'r', "08 01 81 07"}, {2010, 's', "08 01 01 0f"},
        {5000, 'r', "08 01 81 45 08 02 80 90"}, {5100, 's', "08 01 01 4d"}, {5200, 'r', "08 01 81 5a"}},
       {{1000, 's', kNetworkSetup}, {1100, 'r', "08 01 81 02"}, {1400, 'r', "08 01 81 5a 08 02 80 d8"},
        {2000, 'r', "08 01 81 07"}, {2010, 's', "08 01 01 0f"}, {3000, 'r', "08 01 81 01"}},
       "unexpected-message", "ALERT from the user in state N10 Active", {"--side=network"}},
      // Several RESTARTs wait at once, each for its own acknowledgement.
      {"two RESTARTs of the network pending",
       {{1000, 'r', "08 01 00 46 18 01 81 79 01 80"}, {1010, 'r', "08 01 00 46 18 01 82 79 01 80"},
        {1100, 's', "08 01 80 4e 18 01 82 79 01 80"}, {1110, 's', "08 01 80 4e 18 01 81 79 01 80"}},
       Then(kConnectedOut, {{2000, 'r', "08 01 00 46 18 01 81 79 01 80"}, {2010, 'r', "08 01 00 46 18 01 82 79 01 80"},
                            {2100, 's', "08 01 80 4e 18 01 82 79 01 80"}, {2110, 's', "08 01 80 4e 18 01 81 79 01 80"}}),
       "restart", "RESTART from the network (indicated channels, B1): 1 call cleared 1:01:out B1"},
      {"two RESTARTs of the adapter pending, on the network side",
       {{1000, 's', "08 01 00 46 18 01 81 79 01 80"}, {1010, 's', "08 01 00 46 79 01 86"},
        {1100, 'r', "08 01 80 4e 79 01 86"}, {1110, 'r', "08 01 80 4e 18 01 81 79 01 80"}},
       {}, "", "", {"--side=network"}},
      // Data links per TEI: one terminal's link is none of another's, and a
      // link released and set up again while idle is no reset.
      {"data links of two terminals",
       Then(Then({{500, 'S', "00 81 7f"}, {510, 'R', "00 81 73"}}, kConnectedOut),
            {{1500, 'S', "00 83 7f"}, {1510, 'R', "00 83 73"}, {1600, 'S', "00 83 53"}, {1610, 'R', "00 83 73"},
             {1700, 'S', "00 83 7f"}, {1710, 'R', "00 83 73"}, {2000, 's', kDisconnectOut}, {2100, 'r', kReleaseIn},
             {2200, 's', kReleaseCompleteOut}, {3000, 'S', "00 81 53"}, {3010, 'R', "00 81 73"}, {4000, 'S', "00 81 7f"},
             {4010, 'R', "00 81 73"}}),
       Then(Then({{500, 'S', "00 81 7f"}, {510, 'R', "00 81 73"}}, kConnectedOut), {{1500, 'S', "00 81 7f"}}),
       "link-reset", "SABME from the user on an established data link"},
      {"data links of two terminals, seen from the network",
       {{500, 'R', "00 81 7f"}, {510, 'S', "00 81 73"}, {600, 'R', "00 83 7f"}, {610, 'S', "00 83 73"},
        {700, 'R', "00 83 53"}, {710, 'S', "00 83 73"}, {800, 'R', "00 83 7f"}, {810, 'S', "00 83 73"}},
       {{500, 'R', "00 81 7f"}, {510, 'S', "00 81 73"}, {520, 'S', "02 81 00 00 08 01 01 05 04 03 80 90 a3 18 01 89"},
        {600, 'R', "02 81 00 02 08 01 81 07"}, {610, 'S', "02 81 02 02 08 01 01 0f"}, {700, 'R', "00 81 53"}},
       "link-down", "DISC from the user released the data link with 1 call active", {"--side=network"}},
      // A data link that never comes up: SABME sent N200 times more.
      {"SABME answered at its third sending",
       {{1000, 'S', "00 81 7f"}, {2000, 'S', "00 81 7f"}, {3000, 'S', "00 81 7f"}, {3010, 'R', "00 81 73"}, Later(9000)},
       {{1000, 'S', "00 81 7f"}, {2000, 'S', "00 81 7f"}, {3000, 'S', "00 81 7f"}, {4000, 'S', "00 81 7f"}, Later(9000)},
       "link-setup-failed",
       "SABME from the user sent 4 times from 0:0001:000 on without UA: the data link of TEI 64 was not set up"},
      {"the network's SABME answered at its fourth sending",
       {{1000, 'R', "02 81 7f"}, {2000, 'R', "02 81 7f"}, {3000, 'R', "02 81 7f"}, {4000, 'R', "02 81 7f"},
        {4010, 'S', "02 81 73"}, Later(9000)},
       {{1000, 'R', "02 81 7f"}, {2000, 'R', "02 81 7f"}, {3000, 'R', "02 81 7f"}, {4000, 'R', "02 81 7f"}, Later(9000)},
       "link-setup-failed", "SABME from the network sent 4 times"},
      // STATUS ENQUIRY crossing the clearing, answered in the Null state.
      {"STATUS ENQUIRY crossing the network's RELEASE",
       Then(kConnectedOut, {{2000, 's', "08 01 01 75"}, {2010, 'r', "08 01 81 4d 08 02 80 90"},
                            {2020, 's', kReleaseCompleteOut}, {2100, 'r', "08 01 81 7d 08 02 80 9e 14 01 00"}}),
       Then(kConnectedOut, {{2000, 's', "08 01 01 75"}, {2010, 'r', "08 01 81 4d 08 02 80 90"},
                            {2020, 's', kReleaseCompleteOut}, {2100, 'r', "08 01 81 7d 08 02 80 9e 14 01 0a"}}),
       "state-mismatch", "STATUS from the network reports N10 Active, followed N0 Null"},
      {"STATUS ENQUIRY crossing the user's RELEASE, seen from the network",
       Then(kConnectedOut, {{2000, 's', "08 01 01 75"}, {2010, 'r', "08 01 81 4d 08 02 80 90"},
                            {2020, 's', kReleaseCompleteOut}, {2100, 'r', "08 01 81 7d 08 02 80 9e 14 01 00"}}),
       {}, "", "", {"--side=network"}},
      // LAPD: an I frame sent again after T200 carries its message once.
      {"the network's CONNECT sent again after T200 (D-channel frames)",
       {{1000, 'S', "00 81 00 00 08 01 01 05 04 03 80 90 a3 18 01 83"}, {1100, 'R', "02 81 00 02 08 01 81 02 18 01 89"},
        {1200, 'R', "02 81 02 02 08 01 81 07"}, {2200, 'R', "02 81 02 02 08 01 81 07"},
        {2300, 'S', "00 81 02 06 08 01 01 0f"}},
       {{1000, 'S', "00 81 00 00 08 01 01 05 04 03 80 90 a3 18 01 83"}, {1100, 'R', "02 81 00 02 08 01 81 02 18 01 89"},
        {1200, 'R', "02 81 02 02 08 01 81 07"}, {2200, 'R', "02 81 04 02 08 01 81 07"},
        {2300, 'S', "00 81 02 06 08 01 01 0f"}},
       "unexpected-message", "CONN from the network in state U10 Active"},
      {"the user's CONNECT sent again after T200, seen from the network (D-channel frames)",
       {{1000, 'S', "02 81 00 00 08 01 01 05 04 03 80 90 a3 18 01 89"}, {1100, 'R', "00 81 00 02 08 01 81 07"},
        {2100, 'R', "00 81 00 02 08 01 81 07"}, {2200, 'S', "02 81 02 02 08 01 01 0f"}},
       {{1000, 'S', "02 81 00 00 08 01 01 05 04 03 80 90 a3 18 01 89"}, {1100, 'R', "00 81 00 02 08 01 81 07"},
        {2100, 'R', "00 81 02 02 08 01 81 07"}, {2200, 'S', "02 81 02 04 08 01 01 0f"}},
       "unexpected-message", "CONN from the user in state N8 Connect request", {"--side=network"}},
      // Causes of the invalid-message and protocol-error classes.
      {"incompatible destination is a refusal, invalid call reference a fault",
       {{1000, 'r', kSetupIn}, {1100, 's', "08 01 81 5a 08 02 80 d8"}},
       {{1000, 's', kSetupOut}, {1100, 'r', "08 01 81 5a 08 02 80 d1"}}, "peer-protocol-error",
       "REL_COM from the network with cause 81"},
      {"invalid message, unspecified", {{1000, 's', kSetupOut}, {1100, 'r', "08 01 81 5a 08 02 80 90"}},
       {{1000, 's', kSetupOut}, {1100, 'r', "08 01 81 5a 08 02 80 df"}}, "peer-protocol-error", "with cause 95"},
  };
  return cases;
}

}  // namespace

TEST(ExpertLegalFlows, EachFamilyLegalSilentFaultyFound) { CheckTwins(Families()); }

// A Q.932 call-independent exchange (REGISTER, FACILITY, RELEASE COMPLETE)
// is no call that failed: no finding at all, on either side.
TEST(ExpertLegalFlows, CallIndependentSignallingIsNoFailedCall) {
  std::vector<Step> steps = {{1000, 's', "08 01 01 64 1c 03 91 a1 00"}, {1100, 'r', "08 01 81 62 1c 03 91 a1 00"},
                             {1200, 'r', "08 01 81 5a"}};
  for (const char* side : {"--side=user", "--side=network"}) {
    ProcessResult r = RunExpert(Build(steps), {side});
    EXPECT_EQ(r.out, "0 findings: 0 errors, 0 warnings, 0 notes\n") << side;
  }
  ProcessResult calls = RunExpert(Build(steps), {"--calls"});
  EXPECT_NE(calls.out.find("1 call, 0 failed, 0 open\n"), std::string::npos) << calls.out;
}

// A RESTART that clears calls is a warning naming them; one that finds no
// call is a note, in the list and in --expert=json alike.
TEST(ExpertLegalFlows, RestartFindingNoCallIsANote) {
  std::vector<Step> steps = {{1000, 'r', "08 01 00 46 79 01 87"}, {1100, 's', "08 01 80 4e 79 01 87"}};
  ProcessResult r = RunExpert(Build(steps), {});
  EXPECT_NE(r.out.find("note restart 1:-:- RESTART from the network (all interfaces): 0 calls cleared\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("1 finding: 0 errors, 0 warnings, 1 note\n"), std::string::npos) << r.out;
  ProcessResult json = RunExpert(Build(steps), {"--expert=json"});
  EXPECT_NE(json.out.find("{\"severity\":\"note\",\"code\":\"restart\""), std::string::npos) << json.out;
}
