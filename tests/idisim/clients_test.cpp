// idisim --clients: clients served one after another, each marked in the
// request log; the timeline plays for the client that switches trace
// delivery on, and idisim ends with the client during which it ended.
#include <gtest/gtest.h>

#include <unistd.h>

#include "support/run_process.h"

TEST(IdisimClients, ServesClientsInTurnUntilTheTimelineEnds) {
  std::string dir = MakeTempDirectory();
  std::string device = dir + "/device", log = dir + "/requests.log", scenario = dir + "/scenario.txt";
  WriteFileText(scenario,
                "adapter handle=1 name=\"BRI\"\nmanage 1\n"
                "await delivery 1\ntrace 1 1500 24 0 \"s:for the tracing client\"\n"
                "wait delivered\nwait reads 128\nsignal-client TERM\n");
  StartedProcess sim = StartProcess({BinaryPath("idisim"), "--clients", "5", "--device", device, "--log", log, scenario});
  ASSERT_TRUE(WaitUntil([&] { return access(device.c_str(), F_OK) == 0; }));
  ProcessOptions options;
  options.environment = {"ORVEL_IDI_DEVICE=" + device};
  options.workingDirectory = dir;

  // A client that traces nothing: adapter 7 is not there.
  ProcessResult first = RunProcess({BinaryPath("vorn"), "-c7", "-v"}, options);
  EXPECT_EQ(first.exitCode, 1);
  // Two that trace: the first of them gets the timeline, which ends with it.
  ProcessResult second = RunProcess({BinaryPath("vorn"), "-c1", "-v"}, options);
  EXPECT_EQ(second.exitCode, 0) << second.err;
  EXPECT_NE(second.out.find("[C:1] 0:0001:500 - for the tracing client\n"), std::string::npos) << second.out;
  ProcessResult simEnd = WaitProcess(sim, 10);
  EXPECT_EQ(simEnd.exitCode, 0) << simEnd.err;
  ProcessResult third = RunProcess({BinaryPath("vorn"), "-c1", "-v"}, options);
  EXPECT_EQ(third.exitCode, 1);
  EXPECT_NE(third.out.find("VxD_Open ERROR"), std::string::npos);

  std::string text = ReadFileText(log);
  size_t one = text.find("Connection 1\nRegister\n"), two = text.find("Connection 2\nRegister\n");
  ASSERT_NE(one, std::string::npos) << text;
  ASSERT_NE(two, std::string::npos) << text;
  EXPECT_EQ(text.find("Connection 3"), std::string::npos);
  // The first client only listed the adapters; the second started its session with ASSIGN.
  EXPECT_EQ(text.find("SendRequest", one), text.find("SendRequest handle=1 code=01", two));
}
