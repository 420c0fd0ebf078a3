// idisim's start: the line that says it listens, the refusal to take over a
// socket another idisim serves, and the replacement of a stale one.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "support/run_process.h"

namespace {
const std::string kScenario = "adapter handle=1\n";

struct Sim {
  std::string dir = MakeTempDirectory();
  std::string device = dir + "/dev";
  std::string scenario = dir + "/scenario.txt";
  Sim() { WriteFileText(scenario, kScenario); }
  StartedProcess Start() const { return StartProcess({BinaryPath("idisim"), "--device", device, scenario}); }
  bool Listening(const StartedProcess& p) const {
    return WaitUntil([&] { return ReadFileText(p.errPath).find('\n') != std::string::npos || !ProcessRunning(p); }) &&
           ProcessRunning(p);
  }
};

// Connects and hangs up at once: the client idisim serves ends, and so does idisim.
bool ConnectOnce(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}
}  // namespace

TEST(IdisimStart, SaysWhereItListensOnceAClientCanConnect) {
  Sim sim;
  StartedProcess first = sim.Start();
  ASSERT_TRUE(sim.Listening(first));
  EXPECT_TRUE(ConnectOnce(sim.device));
  ProcessResult r = WaitProcess(first, 10);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "idisim: listening on " + sim.device + "\n");
}

TEST(IdisimStart, RefusesASocketThatARunningIdisimServes) {
  Sim sim;
  StartedProcess first = sim.Start();
  ASSERT_TRUE(sim.Listening(first));
  struct stat before, after;
  ASSERT_EQ(stat(sim.device.c_str(), &before), 0);

  ProcessResult second = RunProcess({BinaryPath("idisim"), "--device", sim.device, sim.scenario});
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_EQ(second.err, "idisim: " + sim.device + " is in use by a running idisim\n");
  // The first one's socket is untouched and still answers.
  ASSERT_EQ(stat(sim.device.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_TRUE(ConnectOnce(sim.device));
  EXPECT_EQ(WaitProcess(first, 10).exitCode, 0);
}

TEST(IdisimStart, ReplacesTheSocketOfAnIdisimThatDied) {
  Sim sim;
  StartedProcess first = sim.Start();
  ASSERT_TRUE(sim.Listening(first));
  SignalProcess(first, SIGKILL);  // no chance to remove its socket
  WaitProcess(first, 10);
  struct stat info;
  ASSERT_EQ(stat(sim.device.c_str(), &info), 0);

  StartedProcess second = sim.Start();
  ASSERT_TRUE(sim.Listening(second));
  EXPECT_TRUE(ConnectOnce(sim.device));
  ProcessResult r = WaitProcess(second, 10);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "idisim: listening on " + sim.device + "\n");
}
