// vorn against idisim: the start-up requests, the session's states, the first
// trace indication, card lines, the events line and entries without time
// stamp, as idisim's request log and vorn's files show them.
#include <gtest/gtest.h>

#include "live_session.h"
#include "support/text_lines.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kHeader = "ISDN Management Console Log\n===========================\n";
const std::string kCard =
    "[Ctrl 1] 0:0000:000 - Card Type: 23 #4711\n"
    "[Ctrl 1] 0:0000:000 - Protocol Build: ETSI 2.14\n"
    "[Ctrl 1] 0:0000:000 - DSP Code Build: DSP 5.07\n";
const std::string kAdapter =
    "adapter handle=1 channels=2\n"
    "manage 1 card-type=23 serial=4711 protocol=\"ETSI 2.14\" dsp=\"DSP 5.07\"\n";
// Ends the run like q once vorn has handled everything delivered.
const std::string kEnd = "wait delivered\nwait reads 128\nsignal-client TERM\n";

std::string AfterHelp(const std::string& out) {
  size_t at = out.find("  -f<file>       set trace file name\n");
  return at == std::string::npos ? out : out.substr(at + 37);
}

TEST(LiveSession, StartUpSkipsAFailedAssignAndAFailedProbe) {
  LiveSession s;
  ASSERT_TRUE(s.Start("adapter handle=1\nadapter handle=2\nadapter handle=3\nmanage 1\nmanage 2\nmanage 3\n"
                      "refuse ASSIGN * 0x05 handle=2\nrefuse MAN_READ Trace 0x02 handle=3 times=1\n"));
  s.StartVorn({"-c255", "-s"});
  ASSERT_TRUE(s.WaitFor("1 MAN_READ Trace", 3));  // probe, selection, after the first entry
  s.Keys("q");
  ProcessResult r = s.Wait();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(s.Requests(), (Lines{
                              "1 ASSIGN",
                              "2 ASSIGN",
                              "3 ASSIGN",
                              "1 MAN_READ Trace",
                              "1 MAN_WRITE Trace\\Misc Txt Mask 00000000",
                              "3 MAN_READ Trace",
                              "3 REMOVE",
                              "1 MAN_READ Trace",
                              "1 MAN_READ Info",
                              "1 MAN_EVENT_ON Trace\\Log Buffer",
                              "1 MAN_READ Trace",
                              "1 MAN_EVENT_OFF Trace\\Log Buffer",
                              "1 REMOVE",
                          }));
  // Only the active session counts in the events line.
  EXPECT_EQ(AfterHelp(r.out), "Assign failed 05\n\r  Events:    0");
  // Several adapters share one log named after the adapter number.
  EXPECT_EQ(s.File("vorn255.txt"), kHeader +
                                       "[Ctrl 1] 0:0000:000 - Card Type: 23 #1001\n"
                                       "[Ctrl 1] 0:0000:000 - Protocol Build: Nerra ETSI 2.14\n"
                                       "[Ctrl 1] 0:0000:000 - DSP Code Build: DSP 5.07\n");
}

TEST(LiveSession, EntriesCardLinesEventsLineAndZeroStamps) {
  std::string scenario = kAdapter + "await delivery 1\ntrace 1 3723456 24 0 \"s:first entry\"\n";
  for (int i = 1; i <= 6; ++i) scenario += "trace 1 0 24 0 s:zero" + std::to_string(i) + "\n";
  scenario += "trace 1 1000 24 0 s:stamped\ntrace 1 0 24 0 s:zero7\n" + kEnd;
  IdisimRun sim;
  ASSERT_TRUE(sim.Start(scenario));
  ProcessResult r = sim.RunVorn({});
  EXPECT_EQ(r.exitCode, 0);
  Lines log = SplitLines(ReadFileText(sim.Directory() + "/vorn1.txt"));
  Lines expected = SplitLines(kHeader + kCard +
                              "[Ctrl 1] 1:0123:456 - first entry\n"
                              "[Ctrl 1] 0:0000:000 - zero1\n"
                              "[Ctrl 1] 0:0000:000 - zero2\n"
                              "[Ctrl 1] 0:0000:000 - zero3\n"
                              "[Ctrl 1] 0:0000:000 - zero4\n"
                              "tick zero5\n"
                              "tick zero6\n"
                              "[Ctrl 1] 0:0001:000 - stamped\n"
                              "[Ctrl 1] 0:0000:000 - zero7\n");
  ASSERT_EQ(log.size(), expected.size()) << ReadFileText(sim.Directory() + "/vorn1.txt");
  for (size_t i = 0; i < log.size(); ++i) {
    if (expected[i].rfind("tick ", 0) == 0) {
      // The fifth entry without time stamp and those after it get the tick count.
      EXPECT_EQ(log[i].rfind("[Ctrl 1] ", 0), 0u);
      EXPECT_EQ(log[i].find(" 0:0000:000 - "), std::string::npos) << log[i];
      EXPECT_EQ(log[i].substr(log[i].size() - 5), expected[i].substr(5));
    } else {
      EXPECT_EQ(log[i], expected[i]);
    }
  }
  // The first entry after delivery was switched on counts nowhere.
  EXPECT_EQ(AfterHelp(r.out),
            "\r  Events:    0\r  Events:    1\r  Events:    2\r  Events:    3\r  Events:    4\r  Events:    5"
            "\r  Events:    6\r  Events:    7\r  Events:    8\r  Events:    9");
  EXPECT_EQ(sim.Finish().exitCode, 0);
}

TEST(LiveSession, WithoutCompleteTracingTheSessionStopsWithItsLogOpen) {
  IdisimRun sim;
  ASSERT_TRUE(sim.Start(kAdapter + "await request 1 MAN_READ Info\ntrace 1 5 24 0 s:never\n" + kEnd));
  ProcessResult r = sim.RunVorn({"-e", "-v"});
  EXPECT_EQ(r.exitCode, 0);
  // -v: the trace on standard output with the short tag, no events line.
  EXPECT_EQ(r.out,
            kHeader +
                "[C:1] 0:0000:000 - Card Type: 23 #4711\n"
                "[C:1] 0:0000:000 - Protocol Build: ETSI 2.14\n"
                "[C:1] 0:0000:000 - DSP Code Build: DSP 5.07\n");
  EXPECT_EQ(r.err.find("Events:"), std::string::npos);
  EXPECT_EQ(sim.LogCount("SendRequest handle=1 code=05 id=41 payload=7f1680000000001054726163655c4c6f672042756666657200"), 0);
  EXPECT_EQ(sim.Finish().exitCode, 0);
}

}  // namespace
