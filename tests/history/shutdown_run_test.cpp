// vorn -x against idisim: the shutdown empties the history while the
// MessageThread may still be storing entries that keep coming.
#include <gtest/gtest.h>

#include <sstream>

#include "run_support.h"

namespace {

using namespace run;

TEST(ErrorTraceShutdown, QuitWhileEntriesKeepComing) {
  LiveSession s;
  ASSERT_TRUE(s.Start(kAdapter + "await delivery 1\n" + Entries(1, 20) +
                      "call 1 2 fax event=0 reason=2\nawait request 1 MAN_READ State\\B2\\FAX\nload 1 10000000\n"));
  s.StartVorn({"-x1000"});
  ASSERT_TRUE(s.WaitFor("1 MAN_READ State\\B2\\FAX"));
  ASSERT_TRUE(WaitUntil([&] { return s.sim.LogCount("QueueRead") > 2000; }));  // the load is running
  s.Keys("q");
  ProcessResult r = s.Wait();
  EXPECT_EQ(r.exitCode, 0);

  // One error trace: the twenty entries held at the error, whole and in
  // order, then its end line; nothing after it.
  std::string log = s.File("vorn1.txt");
  std::string expected = kHeader + kCard + kBegin + EntryLines(1, 20) + kEndTrace;
  EXPECT_EQ(log, expected);
}

}  // namespace
