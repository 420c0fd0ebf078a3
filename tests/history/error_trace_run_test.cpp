// vorn -x against idisim: error traces around failed fax and modem calls, the
// history wrap, and the flush at shutdown, as the log file shows them.
#include <gtest/gtest.h>

#include "run_support.h"

namespace {

using namespace run;

// Once delivery is on: ten entries, the call outcome, its listing, three more.
std::string AroundCall(const std::string& call, const std::string& listed) {
  return kAdapter + "await delivery 1\n" + Entries(1, 10) + call + "\nawait request 1 MAN_READ " + listed + "\n" +
         Entries(11, 13) + kEnd;
}

TEST(ErrorTraceRun, FaxAndModemOutcomes) {
  struct Case {
    std::string call;
    bool error;
  } cases[] = {
      {"call 1 2 fax event=0 reason=0", false},
      {"call 1 2 fax event=0 reason=1", false},
      {"call 1 2 fax event=3 reason=19", false},
      {"call 1 2 fax event=0 reason=2", true},
      {"call 1 2 fax event=3 reason=60", true},
      {"call 1 2 modem event=3 reason=5", true},
      {"call 1 2 modem event=0 reason=4", false},
      {"call 1 2 modem event=1 norm=12 options=0x0010", true},
      {"call 1 2 modem event=1 norm=12 options=0x0004", false},
  };
  for (const Case& c : cases) {
    bool fax = c.call.find("fax") != std::string::npos;
    RunResult r = RunScenario(AroundCall(c.call, fax ? "State\\B2\\FAX" : "State\\B2\\Modem"), {"-x8"});
    EXPECT_EQ(r.vorn.exitCode, 0) << c.call;
    // The entries held at the error come out at shutdown, up to the end line;
    // the three stored after it do not. Without an error only the header and
    // the card lines are written.
    EXPECT_EQ(r.log, kHeader + kCard + (c.error ? kBegin + EntryLines(1, 10) + kEndTrace : "")) << c.call;
    EXPECT_EQ(r.simExit, 0);
  }
}

// Two errors: one begin line; the trace then runs up to the second error.
TEST(ErrorTraceRun, TwoErrorsGiveOneBeginAndOneEndLine) {
  RunResult r = RunScenario(kAdapter + "await delivery 1\n" + Entries(1, 5) +
                          "call 1 2 fax event=0 reason=2\nawait request 1 MAN_READ State\\B2\\FAX\n" + Entries(6, 10) +
                          "call 1 3 modem event=3 reason=3\nawait request 1 MAN_READ State\\B3\\Modem\n" +
                          Entries(11, 13) + kEnd,
                      {"-x8"});
  EXPECT_EQ(r.vorn.exitCode, 0);
  EXPECT_EQ(r.log, kHeader + kCard + kBegin + EntryLines(1, 10) + kEndTrace);
}

// A trace completed by the entries that push the held ones out is over: a
// later error starts a new one, which the shutdown completes. -x8 with
// entries of 100 bytes holds 75; from the 76th on each new entry pushes out
// old ones (the 76th the first two).
TEST(ErrorTraceRun, EntriesPushTheHeldOnesOutThenTheShutdownFlushes) {
  RunResult r = RunScenario(kAdapter + "await delivery 1\n" + Entries(1, 10) +
                          "call 1 2 fax event=0 reason=2\nawait request 1 MAN_READ State\\B2\\FAX\n" + Entries(11, 90) +
                          "call 1 2 fax event=0 reason=7\nawait request 1 MAN_READ State\\B2\\FAX 2\n" +
                          Entries(91, 92) + kEnd,
                      {"-x8"});
  EXPECT_EQ(r.vorn.exitCode, 0);
  // Entries 76 to 84 push out 1 to 10 (76 two of them); at the second error
  // the history holds 17 to 90.
  EXPECT_EQ(r.log, kHeader + kCard + kBegin + EntryLines(1, 10) + kEndTrace + kBegin + EntryLines(17, 90) + kEndTrace);
}

// What the history holds at the error, with 75 and with 76 entries stored.
TEST(ErrorTraceRun, TheSeventySixthEntryDropsTheFirstTwo) {
  for (uint32_t stored : {75u, 76u}) {
    RunResult r = RunScenario(kAdapter + "await delivery 1\n" + Entries(1, stored) +
                            "call 1 2 fax event=0 reason=2\nawait request 1 MAN_READ State\\B2\\FAX\n" + kEnd,
                        {"-x8"});
    EXPECT_EQ(r.vorn.exitCode, 0);
    EXPECT_EQ(r.log, kHeader + kCard + kBegin + EntryLines(stored == 75 ? 1 : 3, stored) + kEndTrace) << stored;
  }
}

// An error with 75 entries held: the next entry wraps to offset 0, so the
// error's mark is where the older data ends. The trace ends once those 75 are
// printed; the entries stored after the error never appear.
TEST(ErrorTraceRun, AnErrorJustBeforeTheWrapEndsAfterTheHeldEntries) {
  RunResult r = RunScenario(kAdapter + "await delivery 1\n" + Entries(1, 75) +
                          "call 1 2 fax event=0 reason=2\nawait request 1 MAN_READ State\\B2\\FAX\n" +
                          Entries(76, 200) + kEnd,
                      {"-x8"});
  EXPECT_EQ(r.vorn.exitCode, 0);
  EXPECT_EQ(r.log, kHeader + kCard + kBegin + EntryLines(1, 75) + kEndTrace);
}

// -v: the trace on standard output, every line with the short tag.
TEST(ErrorTraceRun, ShortTagsOnStandardOutput) {
  RunResult r = RunScenario(AroundCall("call 1 2 fax event=0 reason=2", "State\\B2\\FAX"), {"-v", "-x8"});
  EXPECT_EQ(r.vorn.exitCode, 0);
  EXPECT_EQ(r.vorn.out, kHeader +
                            "[C:1] 0:0000:000 - Card Type: 23 #4711\n"
                            "[C:1] 0:0000:000 - Protocol Build: ETSI 2.14\n"
                            "[C:1] 0:0000:000 - DSP Code Build: DSP 5.07\n"
                            "[C:1] 0:0000:000 - ************ begin error trace ************\n" +
                            EntryLines(1, 10, "[C:1]") + "[C:1] 0:0000:000 - ************ end error trace ************\n");
}

}  // namespace
