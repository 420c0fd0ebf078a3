// A device path must fit a socket address whole: one a byte shorter than the
// address holds is used, one that fills it is refused with the open error,
// never cut short into the name of another socket.
#include <gtest/gtest.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>

#include "support/idisim_run.h"

TEST(DevicePath, LongestPathThatFitsIsUsedOneMoreIsRefused) {
  IdisimRun sim;
  ASSERT_TRUE(sim.Start("adapter handle=1\n"));
  const size_t limit = sizeof(sockaddr_un{}.sun_path);  // the terminating zero included
  std::string longest = sim.Directory() + "/";
  ASSERT_LT(longest.size(), limit - 1);
  longest += std::string(limit - 1 - longest.size(), 'd');
  ASSERT_EQ(longest.size(), limit - 1);
  // Both names lead to idisim's socket: a path cut to the address's size
  // would reach it.
  const std::string tooLong = longest + "x";
  ASSERT_EQ(symlink(sim.Device().c_str(), longest.c_str()), 0);
  ASSERT_EQ(symlink(sim.Device().c_str(), tooLong.c_str()), 0);

  struct Case {
    const std::string& path;
    int exitCode;
    std::string output;  // part of the output
    bool connects;
  } cases[] = {
      {tooLong, 1, "VxD_Open ERROR\n", false},
      {longest, 0, "VORN online options:", true},
  };
  for (const Case& c : cases) {
    ProcessOptions options = sim.VornOptions("q");
    options.environment = {"ORVEL_IDI_DEVICE=" + c.path};
    ProcessResult r = RunProcess({BinaryPath("vorn")}, options);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.path.size();
    EXPECT_NE(r.out.find(c.output), std::string::npos) << r.out;
    EXPECT_EQ(sim.LogCount("Register"), c.connects ? 1 : 0) << c.path.size();
  }
  EXPECT_EQ(sim.Finish().exitCode, 0);
}
