/*
 * Starts programs with fork and execv, with standard input, output and error tied to temporary
 * files, and turns how they ended into an exit code and two strings. StartProcess returns a
 * StartedProcess, which WaitProcess later reaps, reads, cleans up and marks as finished. The
 * waiting loops poll every 5 ms and also ask the one registered stall check. Text from Windows
 * runs loses its CRs here, so tests compare the same strings on both platforms.
 */
#include "support/run_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// mkstemp creates the bare name, which reserves it; the tagged path is a second file beside it.
// Both have to be deleted later.
std::string TempPath(const char* tag) {
  char pattern[] = "/tmp/vorn-test-XXXXXX";
  int fd = mkstemp(pattern);
  if (fd >= 0) close(fd);
  return std::string(pattern) + tag;
}

StallCheck stallCheck = nullptr;

// True (and a test failure) when the registered check reports a stall.
bool Stalled() {
  std::string report = StallReport();
  if (report.empty()) return false;
  ADD_FAILURE() << report;
  return true;
}

}  // namespace

void SetStallCheck(StallCheck check) { stallCheck = check; }

std::string StallReport() { return stallCheck ? stallCheck() : std::string(); }

bool WindowsRun() {
  const char* flag = getenv("VORN_TEST_WINE");
  bool windows = flag && *flag && std::string(flag) != "0";
  // The harness takes vorn.exe from this build's cross-compile and this
  // build's idisim.
  if (windows && !getenv("VORN_WINE_BUILD")) {
    // Children inherit these through the environment. A caller that set VORN_WINE_BUILD itself
    // keeps its own VORN_IDISIM too, since neither is touched then.
    setenv("VORN_WINE_BUILD", VORN_BIN_DIR "/mingw", 1);
    setenv("VORN_IDISIM", VORN_BIN_DIR "/idisim", 1);
  }
  return windows;
}

std::string BinaryPath(const std::string& name) {
  // The Windows runs put vorn.exe under Wine in vorn's place.
  if (name == "vorn" && WindowsRun()) return std::string(VORN_SOURCE_DIR) + "/tests/support/wine_vorn";
  return std::string(VORN_BIN_DIR) + "/" + name;
}

namespace {
// The folders a test made, removed when its process ends (every test runs in
// a process of its own); VORN_KEEP_TEST_FILES=1 keeps them for a look.
std::vector<std::string>& MadeDirectories() {
  // Never deleted, so the list still exists when the exit handler reads it.
  static std::vector<std::string>* made = new std::vector<std::string>;
  return *made;
}
pid_t madeBy = 0;  // a child forked by the test ends without removing them

void RemoveMadeDirectories() {
  const char* keep = std::getenv("VORN_KEEP_TEST_FILES");
  if (getpid() != madeBy || (keep && *keep && std::string(keep) != "0")) return;
  for (const std::string& dir : MadeDirectories()) {
    // The error_code overload does not throw inside the exit handler, and a folder the test has
    // already removed is no error.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
}
}  // namespace

std::string MakeTempDirectory() {
  char pattern[] = "/tmp/vorn-dir-XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (!dir) return std::string("/tmp");
  // The first folder registers the handler, once per process. A failed mkdtemp has returned before
  // this, so /tmp itself never enters the list.
  if (MadeDirectories().empty()) {
    madeBy = getpid();
    std::atexit(RemoveMadeDirectories);
  }
  MadeDirectories().push_back(dir);
  return std::string(dir);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Drops a CR only when an LF follows, so a lone CR stays and "\r\r\n" becomes "\r\n". For
// "a\r\nb\n" the loose form gives "a\nb\n", while the strict form returns the input untouched
// because the second LF has no CR.
std::string WithoutCarriageReturns(const std::string& text, bool strict) {
  std::string lines;
  lines.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    // A line end without CR in the strict form: the text stays as it was, so
    // the comparison shows it.
    if (strict && text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return text;
    lines += text[i];
  }
  return lines;
}

std::string ReadFileText(const std::string& path) {
  std::string bytes = ReadFileBytes(path);
  // A capture file stays as it is; text is compared without the CR of the
  // Windows line ends.
  static const char* kCaptureMagics[] = {"\xd4\xc3\xb2\xa1", "\xa1\xb2\xc3\xd4", "\x0a\x0d\x0d\x0a"};
  if (!WindowsRun()) return bytes;
  // The magics contain no zero byte, so they work as C strings; a file shorter than four bytes
  // matches none of them.
  for (const char* magic : kCaptureMagics)
    if (bytes.compare(0, 4, magic) == 0) return bytes;
  return WithoutCarriageReturns(bytes, false);
}

void WriteFileText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

StartedProcess StartProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
  StartedProcess started;
  started.inPath = TempPath(".in");
  started.outPath = TempPath(".out");
  started.errPath = TempPath(".err");
  // The input is complete before the fork, so the child reads it to its end without the parent
  // feeding it. Output goes to files because a pipe nobody reads would fill up and block the
  // child.
  WriteFileText(started.inPath, options.input);

  pid_t pid = fork();
  if (pid == 0) {
    int in = open(started.inPath.c_str(), O_RDONLY);
    int out = open(started.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(started.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // _exit leaves without running the exit handlers or flushing the stdio buffers copied from the
    // test. The result shows 126 for a failed chdir and 127 for a failed execv.
    if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) _exit(126);
    // putenv keeps the pointer, not a copy; the strings in options live on in the child until
    // execv takes the environment over.
    for (const std::string& entry : options.environment) putenv(const_cast<char*>(entry.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  started.pid = pid;
  started.windows = WindowsRun() && argv[0] == BinaryPath("vorn");
  // Without a slash rfind gives npos, and npos + 1 is 0, so the whole name is kept.
  started.name = argv.empty() ? std::string() : argv[0].substr(argv[0].rfind('/') + 1);
  return started;
}

bool ProcessRunning(const StartedProcess& process) {
  if (process.pid <= 0) return false;
  int status = 0;
  // WNOWAIT keeps the process for WaitProcess.
  siginfo_t info = {};
  (void)status;
  // With WNOHANG, waitid also returns 0 when the child is still running; only si_pid left at 0
  // tells that case apart, which is why info is zeroed first.
  return waitid(P_PID, static_cast<id_t>(process.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

void SignalProcess(const StartedProcess& process, int signalNumber) {
  // A finished or unstarted process has pid -1, and kill(-1) would signal every process the user
  // may signal.
  if (process.pid > 0) kill(process.pid, signalNumber);
}

ProcessResult WaitProcess(StartedProcess& process, int timeoutSeconds) {
  ProcessResult result;
  // Nothing to collect: the result keeps its exit code of -1 and empty text.
  if (process.pid <= 0) return result;
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  for (;;) {
    pid_t done = waitpid(process.pid, &status, WNOHANG);
    if (done == process.pid) break;
    bool late = std::chrono::steady_clock::now() > deadline;
    if (late) ADD_FAILURE() << process.name << " still running after " << timeoutSeconds << " s: killed";
    // The stall check is not asked once the deadline has passed, so a timeout is reported as one
    // failure. The killed child still goes through the code below: its output so far is returned,
    // with exit code 137 (128 + 9).
    if (late || Stalled()) {
      kill(process.pid, SIGKILL);
      waitpid(process.pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // From here on ProcessRunning, SignalProcess and another WaitProcess treat the process as gone,
  // so a reused pid is never touched.
  process.pid = -1;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) result.exitCode = 128 + WTERMSIG(status);
  // vorn.exe's standard output and error are its own text: every line ends
  // in CR LF.
  result.out = ReadFileBytes(process.outPath);
  result.err = ReadFileBytes(process.errPath);
  if (process.windows) {
    result.out = WithoutCarriageReturns(result.out, true);
    result.err = WithoutCarriageReturns(result.err, true);
  }
  for (const std::string& path : {process.inPath, process.outPath, process.errPath}) {
    unlink(path.c_str());
    // Cutting the tag off gives the placeholder that mkstemp made: "/tmp/x.out" leads to "/tmp/x".
    unlink(path.substr(0, path.rfind('.')).c_str());
  }
  return result;
}

// The condition is tested before the deadline, so one that already holds succeeds even with a
// timeout of 0. Running out of time only returns false; a stall also adds a test failure.
bool WaitUntil(const std::function<bool()>& condition, int timeoutSeconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline || Stalled()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
  StartedProcess process = StartProcess(argv, options);
  // The timeout in options takes effect only here; StartProcess does not look at it.
  return WaitProcess(process, options.timeoutSeconds);
}
