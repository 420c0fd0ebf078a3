#include "support/idisim_run.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>

#include "support/child_progress.h"

namespace {

// Sanitized programs, and vorn.exe under Wine, run several times slower, and
// slower still on a loaded machine.
#ifdef VORN_SANITIZED_BUILD
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
long long Slowdown() { return kSanitized || WindowsRun() ? 3 : 1; }
// No request from vorn, and no work by vorn or idisim, for this long while a
// test waits on it: it has stopped answering.
constexpr long long kQuietMs = 3000;
// idisim has ended (its client disconnected or the scenario closed the
// device) and vorn, still being waited for, has done no work for this long.
constexpr long long kAfterEndMs = 2000;
// How often the children's processor use is looked at, and how much of it in
// one look counts as work rather than a sanitizer's or timer's idle wake-ups.
constexpr long long kProgressSampleMs = 250;
constexpr long long kSampleAfterQuietMs = 1000;
constexpr long long kBusyTicks = 2;
constexpr int kReportedLines = 12;
// The helpers check every few milliseconds while they wait.
constexpr long long kNewWaitMs = 500;

std::vector<IdisimRun*> activeRuns;

// The test in which a run stalled: its later runs (the next case of a table,
// say) fail at once instead of waiting out the quiet time again.
std::string stalledTest;

std::string CurrentTest() {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  return test ? std::string(test->test_suite_name()) + "." + test->name() : std::string();
}

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string ActiveRunsStallReport() {
  for (IdisimRun* run : activeRuns) {
    std::string report = run->StallReport();
    if (!report.empty()) return report;
  }
  return "";
}

std::string LastLines(const std::string& text, int count) {
  size_t at = text.size();
  if (at > 0 && text[at - 1] == '\n') --at;
  for (int n = 0; n < count && at != std::string::npos && at > 0; ++n) at = text.rfind('\n', at - 1);
  return at == std::string::npos || at == 0 ? text : text.substr(at + 1);
}

}  // namespace

IdisimRun::IdisimRun() : directory_(MakeTempDirectory()) {
  device_ = directory_ + "/Orvel_IdiIoctl";
  log_ = directory_ + "/requests.log";
}

IdisimRun::~IdisimRun() {
  activeRuns.erase(std::remove(activeRuns.begin(), activeRuns.end(), this), activeRuns.end());
  if (!finished_) {
    SignalProcess(process_, SIGKILL);
    WaitProcess(process_, 5);
  }
  std::string command = "rm -rf '" + directory_ + "'";
  if (directory_.rfind("/tmp/", 0) == 0 && system(command.c_str()) != 0) {
  }
}

bool IdisimRun::Start(const std::string& scenario) {
  std::string path = directory_ + "/scenario.txt";
  WriteFileText(path, scenario);
  finished_ = false;
  finishing_ = false;
  struct stat info;
  if (WindowsRun()) {
    // idisim on TCP for the stand-in driver under Wine; the device path holds
    // the port for tests/support/wine_vorn, and the path with .pid the
    // process that signal-client signals.
    process_ = StartProcess({BinaryPath("idisim"), "--listen", "tcp:0", "--client-pid-file", device_ + ".pid", "--log",
                             log_, path});
    int port = 0;
    WaitUntil([&] {
      std::string err = ReadFileText(process_.errPath);
      size_t at = err.find("idisim: listening on 127.0.0.1:");
      if (at != std::string::npos) port = std::atoi(err.c_str() + at + 31);
      return port > 0 || !ProcessRunning(process_);
    });
    if (port <= 0) return false;
    WriteFileText(device_, "tcp:" + std::to_string(port) + "\n");
    return true;
  }
  process_ = StartProcess({BinaryPath("idisim"), "--device", device_, "--log", log_, path});
  bool listening = WaitUntil([&] { return stat(device_.c_str(), &info) == 0 || !ProcessRunning(process_); }) &&
                   stat(device_.c_str(), &info) == 0;
  if (listening) {
    logSize_ = 0;
    logChangedMs_ = NowMs();
    endedMs_ = -1;
    progressSampleMs_ = 0;
    reported_ = false;
    if (std::find(activeRuns.begin(), activeRuns.end(), this) == activeRuns.end()) activeRuns.push_back(this);
    SetStallCheck(ActiveRunsStallReport);
  }
  return listening;
}

std::string IdisimRun::StallReport() {
  if (finished_ || process_.pid <= 0) return "";
  if (reported_) return "vorn stopped answering (reported above)";
  long long now = NowMs();
  // A check long after the previous one belongs to a new wait: the quiet time
  // counts from its start, not from the test's own work in between.
  if (now - lastCheckMs_ > kNewWaitMs) logChangedMs_ = now;
  lastCheckMs_ = now;
  std::string why;
  if (!stalledTest.empty() && stalledTest == CurrentTest()) {
    reported_ = true;
    return "vorn stopped answering in an earlier run of this test: not waiting for it again";
  }
  // The processes are looked at only once the requests have paused a while.
  bool quiet = now - logChangedMs_ >= kSampleAfterQuietMs || endedMs_ >= 0;
  if (quiet && ChildrenWorking(now)) {
    logChangedMs_ = now;
    if (endedMs_ >= 0) endedMs_ = now;
  }
  siginfo_t info = {};
  bool ended = waitid(P_PID, static_cast<id_t>(process_.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid != 0;
  if (ended && !finishing_) {
    if (endedMs_ < 0) endedMs_ = now;
    bool failed = info.si_code != CLD_EXITED || info.si_status != 0;
    if (failed)
      why = "idisim failed (" + std::string(info.si_code == CLD_EXITED ? "exit code " : "signal ") +
            std::to_string(info.si_status) + "): " + ReadFileText(process_.errPath);
    else if (now - endedMs_ >= kAfterEndMs * Slowdown())
      why = "idisim has ended and vorn has not, doing no work for " + std::to_string(now - endedMs_) + " ms\n";
  } else if (!ended) {
    struct stat file;
    size_t size = stat(log_.c_str(), &file) == 0 ? static_cast<size_t>(file.st_size) : 0;
    if (size != logSize_) {
      logSize_ = size;
      logChangedMs_ = now;
    } else if (now - logChangedMs_ >= kQuietMs * Slowdown() && !silenceExpected_) {
      why = "no request reached idisim, and neither vorn nor idisim did any work, for " +
            std::to_string(now - logChangedMs_) + " ms\n";
    }
  }
  if (why.empty()) return "";
  reported_ = true;
  stalledTest = CurrentTest();
  return "vorn stopped answering: " + why + "last lines of the request log:\n" + LastLines(Log(), kReportedLines);
}

bool IdisimRun::ChildrenWorking(long long now) {
  if (now - progressSampleMs_ < kProgressSampleMs) return false;
  ChildProgress sample = SampleChildProgress();
  // Processor time counts only against a look just before this one.
  bool recent = progressSampleMs_ != 0 && now - progressSampleMs_ < 2 * kProgressSampleMs;
  bool busy = recent && sample.cpuTicks - childTicks_ >= kBusyTicks;
  progressSampleMs_ = now;
  childTicks_ = sample.cpuTicks;
  return busy || sample.runnable;
}

ProcessResult IdisimRun::Finish(int timeoutSeconds) {
  // After a stall idisim may still wait for its client: it is not waited for.
  if (reported_) SignalProcess(process_, SIGKILL);
  // An idisim that still waits for a client that never came, or for one that
  // hangs, ends the wait through the quiet rule.
  finishing_ = true;
  ProcessResult result = WaitProcess(process_, timeoutSeconds);
  finished_ = true;
  finishing_ = false;
  return result;
}

ProcessOptions IdisimRun::VornOptions(const std::string& input) const {
  ProcessOptions options;
  options.input = input;
  options.environment = {"ORVEL_IDI_DEVICE=" + device_};
  options.workingDirectory = directory_;
  return options;
}

ProcessResult IdisimRun::RunVorn(const std::vector<std::string>& arguments, const std::string& input,
                                 int timeoutSeconds) const {
  std::vector<std::string> argv = {BinaryPath("vorn")};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  ProcessOptions options = VornOptions(input);
  options.timeoutSeconds = timeoutSeconds;
  return RunProcess(argv, options);
}

StartedProcess IdisimRun::StartVorn(const std::vector<std::string>& arguments, const std::string& input) const {
  std::vector<std::string> argv = {BinaryPath("vorn")};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return StartProcess(argv, VornOptions(input));
}

std::string IdisimRun::Log() const { return ReadFileText(log_); }

std::string IdisimRun::LogWithoutReads() const {
  std::istringstream in(Log());
  std::string line, kept;
  while (std::getline(in, line))
    if (line != "QueueRead") kept += line + "\n";
  return kept;
}

int IdisimRun::LogCount(const std::string& wanted) const {
  std::istringstream in(Log());
  std::string line;
  int n = 0;
  while (std::getline(in, line))
    if (line == wanted) ++n;
  return n;
}
