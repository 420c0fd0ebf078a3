// One idisim for one test: its own directory, device socket and request log,
// so that tests run side by side.
#pragma once

#include <string>
#include <vector>

#include "support/run_process.h"

class IdisimRun {
 public:
  IdisimRun();
  ~IdisimRun();
  IdisimRun(const IdisimRun&) = delete;
  IdisimRun& operator=(const IdisimRun&) = delete;

  // Writes the scenario and starts idisim on it; true once the device socket
  // is there to connect to.
  bool Start(const std::string& scenario);
  // Waits for idisim to end and returns how it ended.
  ProcessResult Finish(int timeoutSeconds = 20);

  // Runs vorn against this idisim in the test's directory.
  ProcessResult RunVorn(const std::vector<std::string>& arguments, const std::string& input = "",
                        int timeoutSeconds = 20) const;
  StartedProcess StartVorn(const std::vector<std::string>& arguments, const std::string& input = "") const;
  ProcessOptions VornOptions(const std::string& input) const;

  // The request log so far, and its lines without the QueueRead lines.
  std::string Log() const;
  std::string LogWithoutReads() const;
  int LogCount(const std::string& line) const;

  // Why vorn seems to have stopped answering, with the last lines of the
  // request log; empty while idisim runs and requests keep coming, or vorn
  // or idisim keep working (a slow sanitized run). Every wait
  // of the test helpers asks this while the run is on (see SetStallCheck).
  std::string StallReport();
  // For a test whose driver hangs on purpose: no request for a while is then
  // no stall.
  void ExpectSilence() { silenceExpected_ = true; }

  const std::string& Directory() const { return directory_; }
  const std::string& Device() const { return device_; }
  const std::string& LogPath() const { return log_; }

 private:
  std::string directory_, device_, log_;
  StartedProcess process_;
  bool finished_ = true;
  // For StallReport: the log's size when it last changed and since when; when
  // idisim was first seen ended.
  size_t logSize_ = 0;
  long long logChangedMs_ = 0, endedMs_ = -1, lastCheckMs_ = 0;
  bool reported_ = false, finishing_ = false;
  bool silenceExpected_ = false;
  // The children's processor use at the last look, and when that was.
  long long childTicks_ = 0, progressSampleMs_ = 0;
  // True when a look finds vorn or idisim at work since the previous one.
  bool ChildrenWorking(long long now);
};
