/*
 * Runs a child on a pseudo-terminal, so that a test can read its screen output, type keys and look
 * at the terminal's modes. Start comes first: it opens both ends and notes the local flags before
 * the child can change them. The test keeps its own slave descriptor open, so the modes can still
 * be read after the child has ended. The master end does not block, which lets Output take what is
 * waiting and return; Wait drains it in the same loop that polls the child and the stall check.
 */
#include "support/terminal_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/run_process.h"

// A child that Wait has not collected is killed and reaped here, so none outlives the object.
TerminalProcess::~TerminalProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (slave_ >= 0) close(slave_);
  if (master_ >= 0) close(master_);
}

bool TerminalProcess::Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                            const std::string& workingDirectory) {
  // O_NOCTTY keeps the new terminal from becoming the test's own controlling terminal.
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return false;
  const char* name = ptsname(master_);
  if (!name) return false;
  std::string slaveName = name;
  slave_ = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
  if (slave_ < 0) return false;
  termios t;
  tcgetattr(slave_, &t);
  original_lflag_ = t.c_lflag;
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

  pid_ = fork();
  if (pid_ == 0) {
    // Only a session leader without a controlling terminal can take one with TIOCSCTTY, so setsid
    // has to come first.
    setsid();
    int tty = open(slaveName.c_str(), O_RDWR);
    ioctl(tty, TIOCSCTTY, 0);
    dup2(tty, 0);
    dup2(tty, 1);
    dup2(tty, 2);
    if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(126);
    for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  return pid_ > 0;
}

const std::string& TerminalProcess::Output() {
  char buffer[4096];
  for (;;) {
    ssize_t got = read(master_, buffer, sizeof buffer);
    // With nothing waiting, the non-blocking read returns -1, which ends the loop like an end of
    // file.
    if (got <= 0) break;
    output_.append(buffer, static_cast<size_t>(got));
  }
  return output_;
}

void TerminalProcess::Type(const std::string& keys) {
  ssize_t ignored = write(master_, keys.data(), keys.size());
  (void)ignored;
}

bool TerminalProcess::InKeyMode() const {
  termios t;
  return tcgetattr(slave_, &t) == 0 && !(t.c_lflag & ICANON) && !(t.c_lflag & ECHO);
}

bool TerminalProcess::Restored() const {
  termios t;
  // Only the local flags, which include ICANON and ECHO, are compared.
  return tcgetattr(slave_, &t) == 0 && t.c_lflag == original_lflag_;
}

void TerminalProcess::Signal(int signalNumber) {
  if (pid_ > 0) kill(pid_, signalNumber);
}

int TerminalProcess::Wait(int timeoutSeconds) {
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  for (;;) {
    Output();  // keeps the terminal from filling up
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    std::string stall = StallReport();
    if (!stall.empty()) ADD_FAILURE() << stall << "\nterminal output:\n" << output_;
    bool late = std::chrono::steady_clock::now() > deadline;
    if (late) ADD_FAILURE() << "still running after " << timeoutSeconds << " s: killed\nterminal output:\n" << output_;
    if (late || !stall.empty()) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  pid_ = -1;
  // Picks up what the child wrote between the last drain and its end.
  Output();
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}
