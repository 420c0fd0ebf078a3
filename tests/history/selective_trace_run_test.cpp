// vorn -o/-i against idisim: selective-trace windows opened and closed by the
// calls on the adapter's channels, with their lines in the log and their
// facility requests in idisim's request log.
#include <gtest/gtest.h>

#include <algorithm>

#include "run_support.h"

namespace {

using namespace run;
using Lines = std::vector<std::string>;

std::string Window(char direction, const std::string& number, bool begin) {
  return begin ? "[Ctrl 1] 0:0000:000 - ************ begin selective trace " + std::string(1, direction) + " '" + number +
                     "' ************\n"
               : "[Ctrl 1] 0:0000:000 - ************* end selective trace " + std::string(1, direction) + " '" + number +
                     "' *************\n";
}

// The requests after the start-up ones (from the read of "Info" on).
Lines AfterStartUp(const Lines& all) {
  auto at = std::find(all.begin(), all.end(), "1 MAN_READ Info");
  return at == all.end() ? Lines{} : Lines(at + 1, all.end());
}

// A window on channel 3 for an outgoing call to 0049123, with -e and the
// string, D-channel and debug traces off: the edges switch them on and off
// again, and the entries come only while it is open.
TEST(SelectiveTraceRun, WindowOpensOnAMatchingCallAndClosesWhenTheLineGoesIdle) {
  RunResult r = RunScenario(kAdapter + "await request 1 MAN_EVENT_ON \"State\\B Event\"\n"
                                       "call 1 3 connect out 10 0049123\n"
                                       "await request 1 MAN_WRITE \"Trace\\Event Enable\" 4\n" +
                                Entries(1, 3) +
                                "call 1 3 idle\n"
                                "await no-delivery 1\n" +
                                Entries(4, 4) + kEnd,
                            {"-e", "-s", "-d", "-t", "-o123"});
  EXPECT_EQ(r.vorn.exitCode, 0);
  EXPECT_EQ(r.log, kHeader + kCard + Window('o', "0049123", true) + EntryLines(1, 3) + Window('o', "0049123", false));
  EXPECT_EQ(AfterStartUp(r.requests), (Lines{
                                          "1 MAN_EVENT_ON State\\B Event",
                                          "1 MAN_READ State\\B3",
                                          "1 MAN_EVENT_ON Trace\\Log Buffer",
                                          "1 MAN_WRITE Trace\\Misc Txt Mask ffffffff",
                                          "1 MAN_WRITE Trace\\Event Enable fb00",
                                          "1 MAN_WRITE Trace\\Event Enable ff00",
                                          "1 MAN_READ Trace",
                                          "1 MAN_READ State\\B3",
                                          "1 MAN_EVENT_OFF Trace\\Log Buffer",
                                          "1 MAN_WRITE Trace\\Misc Txt Mask 00000000",
                                          "1 MAN_WRITE Trace\\Event Enable c600",
                                          "1 MAN_WRITE Trace\\Event Enable c200",
                                          "1 REMOVE",
                                      }));
  EXPECT_EQ(r.simExit, 0);
}

// Which calls open a window: ranges in either order, the direction of the
// list, and the remote number's last digits.
TEST(SelectiveTraceRun, NumbersAndDirections) {
  struct Case {
    std::string option;
    std::string call;
    bool window;
  } cases[] = {
      {"-o100-199", "connect out 10 7150", true},
      {"-o100-199", "connect out 10 199", true},
      {"-o100-199", "connect out 10 200", false},
      {"-o199-100", "connect out 10 4150", true},
      {"-o199-100", "connect out 10 199", true},
      {"-o199-100", "connect out 10 200", false},
      {"-i123", "connect out 10 123", false},
      {"-i123", "connect in 10 555123", true},
      {"-o123", "connect out 10 12", false},
  };
  for (const Case& c : cases) {
    RunResult r = RunScenario(kAdapter + "await request 1 MAN_EVENT_ON \"State\\B Event\"\ncall 1 2 " + c.call +
                                  "\nawait request 1 MAN_READ State\\B2\ncall 1 2 idle\n"
                                  "await request 1 MAN_READ State\\B2 2\n" +
                                  kEnd,
                              {c.option});
    EXPECT_EQ(r.vorn.exitCode, 0);
    std::string remote = c.call.substr(c.call.rfind(' ') + 1);
    char direction = c.call.find(" in ") != std::string::npos ? 'i' : 'o';
    // No facility was switched off: a window changes nothing but its lines.
    EXPECT_EQ(r.log, kHeader + kCard + (c.window ? Window(direction, remote, true) + Window(direction, remote, false) : ""))
        << c.option << " " << c.call;
    // (The read of "Trace" after the first entry may come before or after the
    // first channel listing.)
    Lines requests = AfterStartUp(r.requests);
    requests.erase(std::remove(requests.begin(), requests.end(), "1 MAN_READ Trace"), requests.end());
    EXPECT_EQ(requests, (Lines{"1 MAN_EVENT_ON State\\B Event", "1 MAN_EVENT_ON Trace\\Log Buffer", "1 MAN_READ State\\B2",
                               "1 MAN_READ State\\B2", "1 MAN_EVENT_OFF Trace\\Log Buffer", "1 REMOVE"}))
        << c.option << " " << c.call;
  }
}

// A second matching call while the window is open gets none of its own; the
// window's channel is listed with every channel event, so the window closes
// when its own line goes idle, whichever channel changed last.
TEST(SelectiveTraceRun, SecondCallWhileAWindowIsOpen) {
  RunResult r = RunScenario(kAdapter + "await request 1 MAN_EVENT_ON \"State\\B Event\"\n"
                                       "call 1 3 connect out 10 123\nawait request 1 MAN_READ State\\B3\n"
                                       "call 1 5 connect out 10 99123\nawait request 1 MAN_READ State\\B5\n"
                                       "call 1 3 idle\nawait request 1 MAN_READ State\\B3 3\n"
                                       "call 1 5 idle\nawait request 1 MAN_READ State\\B5 2\n" +
                                kEnd,
                            {"-o123"});
  EXPECT_EQ(r.vorn.exitCode, 0);
  EXPECT_EQ(r.log, kHeader + kCard + Window('o', "123", true) + Window('o', "123", false));
  Lines reads;
  for (const std::string& q : r.requests)
    if (q.rfind("1 MAN_READ State", 0) == 0) reads.push_back(q);
  EXPECT_EQ(reads, (Lines{"1 MAN_READ State\\B3", "1 MAN_READ State\\B3", "1 MAN_READ State\\B5", "1 MAN_READ State\\B3",
                          "1 MAN_READ State\\B5"}));
}

// -b and no -#: the window writes the mask of all channels at both edges.
TEST(SelectiveTraceRun, BChannelMaskWithoutAChannelList) {
  RunResult r = RunScenario(kAdapter + "await request 1 MAN_EVENT_ON \"State\\B Event\"\n"
                                       "call 1 3 connect out 10 123\nawait request 1 MAN_READ State\\B3\n"
                                       "call 1 3 idle\nawait request 1 MAN_READ State\\B3 2\n" +
                                kEnd,
                            {"-b", "-o123"});
  EXPECT_EQ(r.vorn.exitCode, 0);
  Lines masks;
  for (const std::string& q : r.requests)
    if (q.find("B-Ch# Enable") != std::string::npos) masks.push_back(q);
  EXPECT_EQ(masks, (Lines{"1 MAN_WRITE Trace\\B-Ch# Enable 00000000", "1 MAN_WRITE Trace\\B-Ch# Enable ffffffff",
                          "1 MAN_WRITE Trace\\B-Ch# Enable ffffffff"}));
}

}  // namespace
