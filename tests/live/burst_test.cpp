// A burst of 100,000 trace entries, as fast as vorn takes them: every one
// reaches the log, in order. In the Windows runs this goes through the
// overlapped reads of vorn.exe and the stand-in driver.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "support/idisim_run.h"

TEST(Burst, HundredThousandEntriesNothingLostInOrder) {
  constexpr unsigned kEntries = 100000;
  IdisimRun sim;
  ASSERT_TRUE(sim.Start("adapter handle=1\nmanage 1\nawait delivery 1\nload 1 " + std::to_string(kEntries) +
                        "\nwait delivered\nwait reads 128\nsignal-client TERM\n"));
  ProcessResult r = sim.RunVorn({"-c1"}, "", 110);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  std::istringstream log(ReadFileText(sim.Directory() + "/vorn1.txt"));
  std::string line;
  unsigned expected = 1, entries = 0;
  while (std::getline(log, line)) {
    unsigned seconds = 0, ms = 0;
    // The generated entries carry the time stamps 1, 2, ... milliseconds.
    if (std::sscanf(line.c_str(), "[Ctrl 1] 0:%4u:%3u - ", &seconds, &ms) != 2 || seconds * 1000 + ms == 0) continue;
    if (seconds * 1000 + ms != expected) {
      ADD_FAILURE() << "entry " << expected << " missing or out of order: " << line;
      break;
    }
    ++expected;
    ++entries;
  }
  EXPECT_EQ(entries, kEntries);
  EXPECT_EQ(sim.Finish().exitCode, 0);
}
