// vorn-decode --expert on small traces: each finding code raised exactly
// once by a trace made to show it (in both directions where it applies),
// and none of error or warn severity on clean traces.
#include <gtest/gtest.h>

#include <sstream>

#include "expert_test_support.h"
#include "scenario.h"
#include "support/report_records.h"

using namespace exporttest;
using decodetest::ReportMessageRecords;

namespace {

// Runs vorn-decode with --expert on small traces written as timed hex messages and compares the
// findings it prints with the expected text. Cases() holds a table of traces, one row per variant
// of a finding; the first test runs the rows, the second checks a list of codes against the same
// table. The other tests use traces of their own, or reference captures, to check exact output,
// filters, CSV, JSON, timer settings, the ladder and the report page. Build turns steps into
// records and RunExpert runs the program on them, so the checks rest on the process output or on
// the page it writes.
struct FindingCase {
  const char* name;
  // Must equal the second word of the finding's line exactly, and is also looked up in the closing
  // totals as the code followed by ": 1".
  const char* code;
  // Each step is a time in milliseconds, a letter and hex bytes: 1000 is printed as 0:0001:000.
  // Lower-case s and r carry a bare call message sent or received, upper-case S and R a whole
  // D-channel frame with its address octets, and L a layer 2 indication.
  std::vector<Step> steps;
  // Looked for anywhere in the line, so it may start in the middle; it has to hold whatever tells
  // this variant from others of the same code, such as the direction, the timer or the cause.
  const char* text;  // a piece of the finding's line
  // The empty default lets a row leave the options out; the row that sets them uses
  // --side=network, where the sent messages are the network's.
  std::vector<std::string> options = {};
};

// The table is a function-local static: it is built at the first call, once, and the reference
// stays valid for both tests that walk it.
const std::vector<FindingCase>& Cases() {
  // A timer is only seen to run out at a later entry, so a stalled trace needs a last step beyond
  // start plus timer. SETUP at 1000 with T303 of 4 s expires at 5000, and Later(6000) shows it;
  // INFO at 2000 with T304 of 30 s expires at 32000, hence Later(33000). Cause values are the
  // octet without its top bit: 0x91 gives 17, 0xe4 gives 100. A new row must also avoid other
  // errors and warnings, which is why some traces go on to clear the call properly.
  static const std::vector<FindingCase> cases = {
      {"no answer to the adapter's SETUP", "no-answer", {{1000, 's', kSetupOut}, Later(6000)},
       "error no-answer 1:01:out SETUP at 0:0001:000 had no answer within T303 (4 s); not sent again"},
      {"no answer to the network's SETUP on the terminal's own data link", "no-answer",
       {{1000, 'R', "02 81 00 00 08 01 01 05 04 03 80 90 a3 18 01 89"}, Later(6000)}, "1:01:in SETUP at"},
      {"SETUP sent again", "no-answer",
       {{1000, 's', kSetupOut}, {5100, 's', kSetupOut}, {5200, 'r', kProceedingIn}, Later(7000)},
       "SETUP sent again"},
      {"1TR6 SETUP without answer", "no-answer", {{1000, 's', "41 01 01 05 96 01 02 00 00"}, Later(6000)},
       "T303 (4 s)"},
      {"overlap sending stalls", "overlap-stalled",
       {{1000, 's', kSetupOut}, {1100, 'r', "08 01 81 0d 18 01 89"}, {2000, 's', "08 01 01 7b 70 02 81 33"}, Later(33000)},
       "after INFO at 0:0002:000 no INFO and no next call message within T304 (30 s)"},
      {"overlap receiving stalls", "overlap-stalled",
       {{1000, 'r', kSetupIn}, {1100, 's', "08 01 81 0d 18 01 89"}, Later(22000)},
       "1:01:in after SETUP_ACK at 0:0001:100 no INFO and no next call message within T304 (20 s)"},
      {"network proceeding without alerting", "proceeding-stalled",
       {{1000, 's', kSetupOut}, {1100, 'r', kProceedingIn}, Later(122000)}, "T310 (120 s)"},
      {"user proceeding without alerting", "proceeding-stalled",
       {{1000, 'r', kSetupIn}, {1100, 's', "08 01 81 02"}, Later(12000)}, "T310 (10 s)"},
      {"the adapter's CONNECT unacknowledged", "no-connect-ack",
       {{1000, 'r', kSetupIn}, {1100, 's', kConnectOut}, Later(6000)}, "CONN at 0:0001:100 had no CONN_ACK"},
      {"the far user's CONNECT unacknowledged", "no-connect-ack",
       {{1000, 's', "08 01 01 05 04 03 80 90 a3 18 01 89"}, {1100, 'r', kConnectIn}, Later(6000)}, "T313 (4 s)",
       {"--side=network"}},
      {"the adapter's DISCONNECT unanswered", "disconnect-stalled",
       Then(kConnectedOut, {{2000, 's', "08 01 01 45 08 02 80 90"}, Later(33000)}), "DISC at 0:0002:000"},
      {"the network's DISCONNECT unanswered", "disconnect-stalled",
       Then(kConnectedOut, {{2000, 'r', "08 01 81 45 08 02 80 90"}, Later(33000)}), "T305 (30 s)"},
      {"the adapter's RELEASE unanswered", "release-stalled",
       Then(kConnectedOut, {{2000, 's', "08 01 01 4d 08 02 80 90"}, {6100, 's', "08 01 01 4d 08 02 80 90"},
                            {6200, 'r', "08 01 81 5a"}}),
       "REL at 0:0002:000 had no REL_COM within T308 (4 s); REL sent again"},
      {"the network's RELEASE unanswered", "release-stalled",
       Then(kConnectedOut, {{2000, 'r', "08 01 81 4d 08 02 80 90"}, Later(7000)}), "T308"},
      {"the adapter's DISCONNECT without cause", "missing-ie",
       Then(kConnectedOut, {{2000, 's', "08 01 01 45"}, {2100, 'r', "08 01 81 4d"}, {2200, 's', "08 01 01 5a"}}),
       "DISC from the user without Cause"},
      {"the network's DISCONNECT without cause", "missing-ie",
       Then(kConnectedOut, {{2000, 'r', "08 01 81 45"}, {2100, 's', "08 01 01 4d"}, {2200, 'r', "08 01 81 5a"}}),
       "DISC from the network without Cause"},
      {"the network's first answer without channel", "missing-ie",
       {{1000, 's', kSetupOut}, {1100, 'r', "08 01 81 02"}}, "CALL_PROC from the network without Channel Id"},
      {"SETUP without bearer capability", "missing-ie", {{1000, 'r', "08 01 01 05 18 01 89"}},
       "SETUP from the network without Bearer Capability"},
      {"the adapter's elements out of order", "ie-order",
       {{1000, 's', "08 01 01 05 04 03 80 90 a3 70 03 81 31 32 18 01 83"}},
       "SETUP from the user: Channel Id out of ascending order"},
      {"the network's element repeated", "ie-order",
       {{1000, 's', kSetupOut}, {1100, 'r', "08 01 81 02 18 01 89 18 01 89"}},
       "CALL_PROC from the network: Channel Id repeated"},
      {"ALERTING from the network after CONNECT", "unexpected-message",
       Then(kConnectedOut, {{2000, 'r', "08 01 81 01"}}), "ALERT from the network in state U10 Active"},
      {"ALERTING from the adapter after CONNECT", "unexpected-message",
       Then(kConnectedIn, {{2000, 's', "08 01 81 01"}}), "ALERT from the user in state U10 Active"},
      {"CONNECT ACKNOWLEDGE without CONNECT", "unexpected-message",
       {{1000, 's', kSetupOut}, {1100, 'r', kProceedingIn}, {1200, 'r', "08 01 81 0f"}},
       "CONN_ACK from the network in state U3"},
      {"SETUP for a call reference in use", "unexpected-message", Then(kConnectedOut, {{2000, 's', kSetupOut}}),
       "SETUP from the user for a call reference in use, in state U10 Active"},
      {"a message after RELEASE COMPLETE", "unexpected-message",
       Then(kConnectedOut, {{2000, 's', "08 01 01 45 08 02 80 90"}, {2100, 'r', "08 01 81 4d"},
                            {2200, 's', "08 01 01 5a"}, {2300, 'r', "08 01 81 62 1c 03 91 a1 00"}}),
       "FACILITY from the network after REL_COM"},
      {"the network's STATUS with an invalid-element cause", "peer-protocol-error",
       {{1000, 's', kSetupOut}, {1100, 'r', "08 01 81 7d 08 02 80 e4 14 01 01"}},
       "STATUS from the network with cause 100 Invalid information element contents; answers SETUP from the user"},
      {"the adapter's RELEASE COMPLETE with a protocol-error cause", "peer-protocol-error",
       {{1000, 'r', kSetupIn}, {1100, 's', "08 01 81 5a 08 02 80 e0"}}, "REL_COM from the user with cause 96"},
      {"the network's STATUS reports another state", "state-mismatch",
       {{1000, 's', kSetupOut}, {1100, 'r', kProceedingIn}, {1200, 'r', "08 01 81 7d 08 02 80 9e 14 01 0a"}},
       "STATUS from the network reports N10 Active, followed N3 Outgoing call proceeding"},
      {"the adapter's STATUS reports another state", "state-mismatch",
       {{1000, 'r', kSetupIn}, {1200, 's', "08 01 81 7d 08 02 80 9e 14 01 0a"}},
       "STATUS from the user reports U10 Active, followed U6 Call present"},
      {"the network restarts the call's channel", "restart",
       Then(kConnectedOut, {{2000, 'r', "08 01 00 46 18 01 81 79 01 80"}, {2100, 's', "08 01 80 4e 18 01 81 79 01 80"}}),
       "RESTART from the network (indicated channels, B1): 1 call cleared 1:01:out B1"},
      {"the adapter restarts its interface", "restart",
       Then(kConnectedOut, {{2000, 's', "08 01 00 46 79 01 87"}, {2100, 'r', "08 01 80 4e 79 01 87"}}),
       "RESTART from the user (all interfaces): 1 call cleared"},
      {"the network releases the data link", "link-down", Then(kConnectedOut, {{2000, 'R', "02 81 53"}}),
       "DISC from the network released the data link with 1 call active"},
      {"the adapter releases the data link", "link-down", Then(kConnectedOut, {{2000, 'S', "00 81 53"}}),
       "DISC from the user released"},
      {"the adapter's layer 2 reports the link released", "link-down",
       Then(kConnectedOut, {{2000, 'L', "03 00"}, {2100, 'L', "03 00"}}),
       "LL_RELEASE IND: the adapter's data link was released with 1 call active"},
      {"the network resets the data link", "link-reset", Then(kConnectedOut, {{2000, 'R', "02 81 7f"}}),
       "SABME from the network on an established data link"},
      {"the adapter resets the data link", "link-reset", Then(kConnectedOut, {{2000, 'S', "00 81 7f"}}),
       "SABME from the user"},
      {"the network never answers the adapter's SABME", "link-setup-failed",
       {{1000, 'S', "00 81 7f"}, {2000, 'S', "00 81 7f"}, {3000, 'S', "00 81 7f"}, {4000, 'S', "00 81 7f"}, Later(5100)},
       "error link-setup-failed 1:-:- SABME from the user sent 4 times from 0:0001:000 on without UA: the data link of "
       "TEI 64 was not set up (N200 3, T200 1 s)"},
      {"the far end is busy", "call-failed",
       {{1000, 's', kSetupOut}, {1100, 'r', kProceedingIn}, {1500, 'r', "08 01 81 45 08 02 80 91"},
        {1520, 's', "08 01 01 4d"}, {1580, 'r', "08 01 81 5a"}},
       "note call-failed 1:01:out cleared first by the network before it was connected; cause 17 User busy "
       "(Normal event; User (U))"},
      {"the adapter rejects the call", "call-failed",
       {{1000, 'r', kSetupIn}, {1100, 's', "08 01 81 5a 08 02 80 95"}},
       "cleared first by the user before it was connected; cause 21 Call rejected"},
      {"a 1TR6 call cleared busy", "call-failed",
       {{7000, 'r', "41 01 81 45 08 01 3b"}, {7040, 's', "41 01 01 5a"}}, "cause 59 User busy"},
  };
  return cases;
}

}  // namespace

// Each case raises its code exactly once, and no other error or warning.
TEST(ExpertFindings, EachCodeRaisedOnceByItsTrace) {
  for (const FindingCase& c : Cases()) {
    // The expectations below do not stop the loop, so the row's name has to be attached to each
    // failure to tell which trace it belongs to.
    SCOPED_TRACE(c.name);
    ProcessResult r = RunExpert(Build(c.steps), c.options);
    Lines l = FindingLines(r.out);
    uint32_t raised = 0;
    // Stays empty when the code is never raised, so the text check below then fails as well as the
    // count.
    std::string line;
    for (const std::string& f : l.findings) {
      // A finding begins with its severity and its code, as in "error no-answer 1:01:out ...", so
      // two word reads are enough.
      std::istringstream words(f);
      std::string severity, code;
      words >> severity >> code;
      // The severity of the expected code is not compared here; it is pinned only in rows whose
      // text includes it, such as "note call-failed 1:01:out".
      if (code == c.code) {
        ++raised;
        line = f;
      } else {
        // Findings of another code are accepted as notes only; an error or warning beside the
        // expected one fails the row.
        EXPECT_EQ(severity, "note") << r.out;
      }
    }
    EXPECT_EQ(raised, 1u) << r.out;
    EXPECT_NE(line.find(c.text), std::string::npos) << line;
    // The totals must agree with the lines counted above. The newline after the 1 keeps a total of
    // 10 or more from matching.
    EXPECT_NE(r.out.find(std::string(c.code) + ": 1\n"), std::string::npos) << r.out;
  }
}

// Every code of the follower has a case above.
TEST(ExpertFindings, EveryCodeHasItsCase) {
  // This list is kept by hand and is not read from the program: a code added there is checked here
  // only once it is added to the list too.
  for (const char* code : {"no-answer", "overlap-stalled", "proceeding-stalled", "no-connect-ack",
                           "disconnect-stalled", "release-stalled", "missing-ie", "ie-order", "unexpected-message",
                           "peer-protocol-error", "state-mismatch", "restart", "link-down", "link-reset",
                           "call-failed", "link-setup-failed"}) {
    bool found = false;
    // The conversion to std::string makes this a comparison of the characters; two plain const
    // char pointers would be compared by address.
    for (const FindingCase& c : Cases()) found = found || std::string(c.code) == code;
    EXPECT_TRUE(found) << code;
  }
}


// The calls of the export tests' trace (a busy call, an incoming call still
// up, a call with advice of charge, one dialled with overlap sending and
// given up) break no rule: the two failed calls are notes.
TEST(ExpertFindings, CleanTraceOfSeveralCalls) {
  ProcessResult r = RunExpert(SeveralCalls(), {});
  // The whole output is compared, so the calls that did not fail may not raise even a note. It
  // also fixes the layout: findings in time order, then the total per code, then the sum by
  // severity.
  EXPECT_EQ(r.out,
            "[Ctrl 1] 0:0001:500 - note call-failed 1:01:out cleared first by the network before it was connected; "
            "cause 17 User busy (Normal event; User (U))\n"
            "[Ctrl 1] 0:0100:500 - note call-failed 1:02:out cleared first by the user before it was connected; "
            "cause 16 Normal call clearing (Normal event; User (U))\n"
            "call-failed: 2\n"
            "2 findings: 0 errors, 0 warnings, 2 notes\n");
}

// The reference vectors of other implementations that form whole calls or
// messages raise no error or warning.
TEST(ExpertFindings, ReferenceVectorsRaiseNothing) {
  for (const char* file : {"hu_berlin_goeller/goeller.pcap", "i4b_1tr6/1tr6_user0.pcap", "libpri_rose/libpri_etsi.pcap",
                           "libpri_rose/libpri_qsig.pcap", "libpri_rose/libpri_dms100.pcap",
                           "libpri_rose/libpri_ni2.pcap"}) {
    // These captures already exist on disk, so the program is started directly on the file instead
    // of through RunExpert, which takes records.
    ProcessResult r = RunProcess(
        {BinaryPath("vorn-decode"), "--expert", std::string(VORN_TESTDATA_DIR) + "/isdn_reference/" + file});
    // The exit code is checked as well, because a run that ended early could also print no errors
    // or warnings.
    EXPECT_EQ(r.exitCode, 0) << file << r.err;
    // Notes are allowed here, since only errors and warnings are counted.
    EXPECT_EQ(ErrorsAndWarnings(r.out), 0u) << file << "\n" << r.out;
  }
}

// The filters choose the calls whose findings are shown; --calls --expert
// adds the findings column; --json gives one object per finding; --timer
// changes a timer's value.
TEST(ExpertFindings, FiltersColumnJsonAndTimers) {
  std::vector<Record> records = SeveralCalls();
  // The trace has two failed calls, with causes 17 and 16; adding the cause leaves the busy one.
  ProcessResult failed = RunExpert(records, {"--failed", "--cause", "17"});
  EXPECT_EQ(FindingLines(failed.out).findings.size(), 1u) << failed.out;
  // The sums cover only the findings shown after filtering, and a count of one takes the singular,
  // "1 finding" and "1 note".
  EXPECT_NE(failed.out.find("1 finding: 0 errors, 0 warnings, 1 note\n"), std::string::npos) << failed.out;

  ProcessResult csv = RunExpert(records, {"--calls=csv"});
  // The newline in the searched text proves that findings is the last column of the header.
  EXPECT_NE(csv.out.find(",facility,findings\n"), std::string::npos) << csv.out;
  // The last two fields are facility, empty for this call, and findings, which holds the code
  // without its text.
  EXPECT_NE(csv.out.find("FAILED,1,01,out,B1,4930123,5550001,0:0001:000,,0:0001:500,,17,User busy,,call-failed\n"),
            std::string::npos)
      << csv.out;

  // The NDJSON trace: each message with the state it leaves its call in, the
  // finding after the entry it is raised at.
  ProcessResult json = RunExpert(records, {"--json"});
  // The order is checked by position: first the entry of the network's DISCONNECT, then the call
  // state that follows it, then the finding on the very next line.
  std::string busy = "[Ctrl 1] 0:0001:500 - SIG-R(008) 08 01 81 45 08 02 80 91";
  size_t entry = json.out.find(busy);
  // Has to stop the test on failure, because the position is the starting point of the next
  // search.
  ASSERT_NE(entry, std::string::npos) << json.out;
  size_t state = json.out.find("\"vorn.call_state\":\"U12\"}\n", entry);
  EXPECT_NE(state, std::string::npos) << json.out;
  // The matched state text ends its line, so the first newline from there plus one is the start of
  // the next line; the finding's object must begin exactly at that place.
  EXPECT_EQ(json.out.find("{\"controller\":1,\"time_stamp\":1500,\"severity\":\"note\",\"code\":\"call-failed\","
                          "\"call\":\"1:01:out\",\"text\":\"cleared first by the network before it was connected; "
                          "cause 17 User busy (Normal event; User (U))\"}\n"),
            json.out.find('\n', state) + 1)
      << json.out;
  // The same DISCONNECT leaves the call in N11 when followed as the network, where the user side
  // gave U12 above. The finding must come directly under the state line.
  ProcessResult fields = RunExpert(records, {"-V", "--side=network"});
  EXPECT_NE(fields.out.find("Call state after the message: N11 Disconnect request\n"
                            "[Ctrl 1] 0:0001:500 - note call-failed 1:01:out"),
            std::string::npos)
      << fields.out;

  // The answer comes 2 s after the SETUP: within the default T303 of 4 s, but too late for 1.5 s.
  // One trace therefore gives both results, and only the option makes the difference.
  std::vector<Step> slow = {{1000, 's', kSetupOut}, {3000, 'r', kProceedingIn}};
  EXPECT_EQ(ErrorsAndWarnings(RunExpert(Build(slow), {}).out), 0u);
  ProcessResult quick = RunExpert(Build(slow), {"--timer", "T303=1.5"});
  // A value with a fraction is printed with three decimals, whereas whole seconds appear as "4 s".
  EXPECT_NE(quick.out.find("within T303 (1.500 s)"), std::string::npos) << quick.out;

  // The option itself must be refused. The error text is checked besides the exit code, because
  // the code alone would not show that the timer was the reason.
  ProcessResult bad = RunProcess({BinaryPath("vorn-decode"), "--expert", "--timer", "T999=3", "x.pcap"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("--timer T999=3"), std::string::npos) << bad.err;
}

// The example of the README: SETUP sent again after T303, and the network's
// first answer without the channel.
TEST(ExpertFindings, ReadmeExample) {
  // T303 runs out at 5000, but the finding carries the time 0:0005:100 of the repeated SETUP, the
  // first entry after the expiry. The CALL_PROC at 5200 then answers without a channel.
  ProcessResult r = RunExpert(Build({{1000, 's', kSetupOut}, {5100, 's', kSetupOut}, {5200, 'r', "08 01 81 02"}}), {});
  EXPECT_EQ(r.out,
            "[Ctrl 1] 0:0005:100 - error no-answer 1:01:out SETUP at 0:0001:000 had no answer within T303 (4 s); SETUP "
            "sent again\n"
            "[Ctrl 1] 0:0005:200 - error missing-ie 1:01:out CALL_PROC from the network without Channel Id\n"
            "no-answer: 1\n"
            "missing-ie: 1\n"
            "2 findings: 2 errors, 0 warnings, 0 notes\n");
}

// --ladder --expert: each finding marked under the arrow it is raised at.
TEST(ExpertFindings, LadderMarks) {
  // Two findings at different arrows: the CALL_PROC without a channel, and an ALERT that arrives
  // after CONNECT and its acknowledgement, when the call is already in U10.
  ProcessResult r = RunExpert(Build({{1000, 's', kSetupOut}, {1100, 'r', "08 01 81 02"}, {1200, 'r', kConnectIn},
                                     {1210, 's', kConnectAckOut}, {2000, 'r', "08 01 81 01"}}),
                              {"--ladder"});
  // Arrow and mark are matched as one piece of text, which proves that the mark stands directly
  // below its arrow. Long text wraps inside the right-hand column, with the continuation indented
  // past the "! ".
  EXPECT_NE(r.out.find("|<-------- CALL_PROC --|\n"
                       "              |                      | ! error missing-ie: CALL_PROC from the\n"
                       "              |                      |   network without Channel Id\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("|<------------ ALERT --|\n"
                       "              |                      | ! error unexpected-message: ALERT from\n"
                       "              |                      |   the network in state U10 Active\n"),
            std::string::npos)
      << r.out;
}

// --report --expert: each finding among the decoded lines of the message it
// is raised at, shown when its arrow is chosen.
TEST(ExpertFindings, ReportLines) {
  std::string dir = MakeTempDirectory();
  std::string page = dir + "/report.html";
  // The process result is dropped because the finding is looked for in the written page, not in
  // the standard output.
  RunExpert(Build({{1000, 's', kSetupOut}, {1100, 'r', "08 01 81 02"}}), {"--report", page});
  std::FILE* f = std::fopen(page.c_str(), "rb");
  // Stops the test if no page was written, before the null handle could reach fread.
  ASSERT_NE(f, nullptr);
  std::string html;
  char buffer[4096];
  // Reads until fread returns 0, appending by count, so a short last block and any zero bytes are
  // kept correctly.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) html.append(buffer, n);
  std::fclose(f);
  // The page goes first, since a directory can only be removed once it is empty. Its content is
  // already in memory for the checks below.
  std::remove(page.c_str());
  std::remove(dir.c_str());
  std::string lines;
  // The messages are taken out of the page by ReportMessageRecords and joined, one record per
  // line, so that a failure prints the decoded records and not the whole page.
  for (const std::string& record : ReportMessageRecords(html)) lines += record + "\n";
  // The tab before the mark ties the finding to the start of a tab-separated piece of a message's
  // record, so the same words in the middle of other text would not match.
  EXPECT_NE(lines.find("\t! error missing-ie: CALL_PROC from the network without Channel Id"), std::string::npos)
      << lines;
}
