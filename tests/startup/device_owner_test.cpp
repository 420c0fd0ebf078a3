// The device socket must be served by this user or by root: a socket that
// another user planted at the path (say in /tmp), or something that is no
// socket at all, is refused with a message naming the path.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "support/run_process.h"

namespace {

constexpr uid_t kOtherUser = 65534;  // nobody

ProcessResult VornAt(const std::string& device) {
  ProcessOptions options;
  options.environment = {"ORVEL_IDI_DEVICE=" + device};
  options.timeoutSeconds = 15;
  return RunProcess({BinaryPath("vorn")}, options);
}

// A child running as another user listens at the path and takes one
// connection. Returns its process id once it listens, or -1.
pid_t ServeAsOtherUser(const std::string& path) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    if (setgroups(0, nullptr) != 0 || setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0) _exit(2);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 1) != 0) _exit(3);
    chmod(path.c_str(), 0777);
    if (write(ready[1], "r", 1) != 1) _exit(4);
    int client = accept(fd, nullptr, nullptr);
    close(client);
    _exit(0);
  }
  close(ready[1]);
  char note = 0;
  bool listening = read(ready[0], &note, 1) == 1;
  close(ready[0]);
  if (!listening) {
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

TEST(DeviceOwner, SocketOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "serving a socket as another user needs root (CI runs as root)";
  std::string dir = MakeTempDirectory();
  ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
  std::string path = dir + "/Orvel_IdiIoctl";
  pid_t server = ServeAsOtherUser(path);
  ASSERT_GT(server, 0);
  ProcessResult r = VornAt(path);
  kill(server, SIGKILL);
  waitpid(server, nullptr, 0);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("VxD_Open ERROR\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "VxD_Open: " + path + " is served by user 65534, not by this user or root: refused\n");
}

TEST(DeviceOwner, PathThatIsNoSocketIsRefused) {
  std::string dir = MakeTempDirectory();
  std::string path = dir + "/Orvel_IdiIoctl";
  WriteFileText(path, "");
  ProcessResult r = VornAt(path);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("VxD_Open ERROR\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "VxD_Open: " + path + " is not a socket: refused\n");
}

}  // namespace
