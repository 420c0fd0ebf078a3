#include "support/idisim_run.h"

#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <sstream>

IdisimRun::IdisimRun() : directory_(MakeTempDirectory()) {
  device_ = directory_ + "/Orvel_IdiIoctl";
  log_ = directory_ + "/requests.log";
}

IdisimRun::~IdisimRun() {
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
  process_ = StartProcess({BinaryPath("idisim"), "--device", device_, "--log", log_, path});
  finished_ = false;
  struct stat info;
  return WaitUntil([&] { return stat(device_.c_str(), &info) == 0 || !ProcessRunning(process_); }) &&
         stat(device_.c_str(), &info) == 0;
}

ProcessResult IdisimRun::Finish(int timeoutSeconds) {
  finished_ = true;
  return WaitProcess(process_, timeoutSeconds);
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
