// vorn against idisim: the trace facilities that vorn switches at start-up
// decide which entries the adapter delivers; B-channel data is cut to the
// trace length.
#include <gtest/gtest.h>

#include "live_session.h"

namespace {

const std::string kEntries =
    "await delivery 1\n"
    "trace 1 1 24 0 s:text\n"                     // string trace
    "trace 1 2 8 0 w:0x42 w:1 aa\n"               // debug
    "trace 1 3 3 0 w:2 0201\n"                    // D-channel frame
    "trace 1 4 6 0 w:2\n"                         // layer-2 primitive
    "trace 1 5 20 0 w:3\n"                        // layer-1 state
    "trace 1 6 1 1 w:40 " + std::string(80, 'a') + "\n"  // B1, 40 bytes
    "trace 1 7 1 2 w:2 bbbb\n"                    // B2
    "trace 1 8 25 1 w:2 0180\n"                   // audio, channel 1
    "trace 1 9 23 1 w:2 3412\n"                   // eye, channel 1
    "trace 1 10 18 0 w:0x77\n"                    // always delivered
    "wait delivered\nwait reads 128\nsignal-client TERM\n";

std::string Entries(const std::string& log) {
  size_t at = log.find("DSP Code Build");
  at = log.find('\n', at);
  return at == std::string::npos ? log : log.substr(at + 1);
}

TEST(Facilities, SwitchedOffFacilitiesDeliverNothing) {
  const std::string b1Cut = "[Ctrl 1] 0:0000:006 - B1-X(030)" + [] {
    std::string s;
    for (int i = 0; i < 30; ++i) s += " AA";
    return s + "\n";  // the adapter cut the data to 30 bytes: nothing left for " cont"
  }();
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  } cases[] = {
      {{},
       "[Ctrl 1] 0:0000:001 - text\n"
       "[Ctrl 1] 0:0000:002 - DEBUG0042 - AA\n"
       "[Ctrl 1] 0:0000:003 - D-X(002) 02 01\n"
       "[Ctrl 1] 0:0000:004 - LL_ESTABLISH IND\n"
       "[Ctrl 1] 0:0000:005 - L1_UP\n" +
           b1Cut + "[Ctrl 1] 0:0000:007 - B2-X(002) BB BB\n[Ctrl 1] 0:0000:010 - IO-REQ 77\n"},
      {{"-s", "-t", "-d", "-b", "-#2", "-*1", "-$1", "-l40"},
       "[Ctrl 1] 0:0000:007 - B2-X(002)\n  (0000) -  BB BB\n"
       "[Ctrl 1] 0:0000:008 - Audio1 (002)\n  (0000) - [*,1] SAMPLE[] 0180\n"
       "[Ctrl 1] 0:0000:009 - [*,1] EYE 1234\n"
       "[Ctrl 1] 0:0000:010 - IO-REQ 77\n"},
  };
  for (const Case& c : cases) {
    IdisimRun sim;
    ASSERT_TRUE(sim.Start("adapter handle=1\nmanage 1\n" + kEntries));
    ProcessResult r = sim.RunVorn(c.args);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(Entries(ReadFileText(sim.Directory() + "/vorn1.txt")), c.expected);
    sim.Finish();
  }
}

}  // namespace
