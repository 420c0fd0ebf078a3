// vorn against idisim with keys typed while it runs: idisim plays the
// scenario in the test's own directory and on its own device socket; vorn
// reads its keys from a pipe the test writes to, so a key can wait until the
// adapter has reached a given point.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/idisim_run.h"
#include "support/run_process.h"

// A SendRequest line of the request log in readable form:
// "1 MAN_WRITE Trace\Event Enable fb00" (handle, request, path, value).
inline std::string DescribeRequestLine(const std::string& line) {
  unsigned handle = 0, code = 0, id = 0;
  char payload[8192] = {};
  if (std::sscanf(line.c_str(), "SendRequest handle=%u code=%x id=%x payload=%8191s", &handle, &code, &id, payload) < 3)
    return "";
  std::vector<unsigned char> bytes;
  for (size_t i = 0; payload[i] && payload[i + 1]; i += 2) bytes.push_back(static_cast<unsigned char>(std::strtoul(std::string(payload + i, 2).c_str(), nullptr, 16)));
  static const char* names[] = {"?", "ASSIGN", "MAN_READ", "MAN_WRITE", "MAN_EXECUTE", "MAN_EVENT_ON", "MAN_EVENT_OFF"};
  std::string text = std::to_string(handle) + " " + (code == 0xFF ? "REMOVE" : code < 7 ? names[code] : "?");
  if (bytes.size() > 8 && bytes[0] == 0x7F) {
    size_t valueLength = bytes[6], pathLength = bytes[7];
    if (8 + pathLength + valueLength <= bytes.size()) {
      text += " " + std::string(bytes.begin() + 8, bytes.begin() + 8 + static_cast<long>(pathLength));
      if (valueLength) {
        text += " ";
        static const char* hex = "0123456789abcdef";
        for (size_t i = 0; i < valueLength; ++i) {
          unsigned char b = bytes[8 + pathLength + i];
          text += hex[b >> 4];
          text += hex[b & 15];
        }
      }
    }
  }
  return text;
}

class LiveSession {
 public:
  IdisimRun sim;

  ~LiveSession() {
    CloseKeys();
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool Start(const std::string& scenario) { return sim.Start(scenario); }

  // Starts vorn with the arguments in the session's directory.
  void StartVorn(const std::vector<std::string>& arguments) {
    int keys[2];
    if (pipe(keys) != 0) return;
    std::string out = sim.Directory() + "/vorn.out", err = sim.Directory() + "/vorn.err";
    std::string device = "ORVEL_IDI_DEVICE=" + sim.Device();
    std::vector<std::string> argv = {BinaryPath("vorn")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    pid_ = fork();
    if (pid_ == 0) {
      dup2(keys[0], 0);
      close(keys[0]);
      close(keys[1]);
      int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(o, 1);
      dup2(e, 2);
      if (chdir(sim.Directory().c_str()) != 0) _exit(126);
      putenv(const_cast<char*>(device.c_str()));
      std::vector<char*> args;
      for (std::string& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    close(keys[0]);
    keys_ = keys[1];
  }

  void Keys(const std::string& text) {
    if (keys_ >= 0 && write(keys_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) CloseKeys();
  }

  void Signal(int signalNumber) {
    if (pid_ > 0) kill(pid_, signalNumber);
  }

  void CloseKeys() {
    if (keys_ >= 0) close(keys_);
    keys_ = -1;
  }

  // Ends the keys, waits for vorn to end (killed after the timeout) and
  // collects it.
  ProcessResult Wait(int timeoutSeconds = 20) {
    CloseKeys();
    return WaitWithKeysOpen(timeoutSeconds);
  }

  // The same while vorn may still read keys: it must end on its own.
  ProcessResult WaitWithKeysOpen(int timeoutSeconds = 20) {
    ProcessResult r;
    int status = 0;
    bool ended = WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, timeoutSeconds);
    if (!ended) {
      ADD_FAILURE() << "vorn still running after " << timeoutSeconds << " s: killed";
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = File("vorn.out");
    r.err = File("vorn.err");
    return r;
  }

  // The management requests idisim received, in readable form.
  std::vector<std::string> Requests() const {
    std::vector<std::string> all;
    std::istringstream in(sim.Log());
    std::string line;
    while (std::getline(in, line)) {
      std::string r = DescribeRequestLine(line);
      if (!r.empty()) all.push_back(r);
    }
    return all;
  }

  int Count(const std::string& request) const {
    int n = 0;
    for (const std::string& r : Requests())
      if (r == request) ++n;
    return n;
  }

  // Waits until idisim has received the request at least `times` times.
  bool WaitFor(const std::string& request, int times = 1) const {
    return WaitUntil([&] { return Count(request) >= times; });
  }

  std::string File(const std::string& name) const { return ReadFileText(sim.Directory() + "/" + name); }

 private:
  int pid_ = -1;
  int keys_ = -1;
};

// The requests from `first` on (after the start-up ones, say).
inline std::vector<std::string> From(const std::vector<std::string>& all, size_t first) {
  return first < all.size() ? std::vector<std::string>(all.begin() + static_cast<long>(first), all.end())
                            : std::vector<std::string>{};
}
