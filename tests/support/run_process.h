// Running the real binaries from tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ProcessResult {
  int exitCode = -1;  // the exit code, or 128 + signal number
  std::string out;
  std::string err;
};

struct ProcessOptions {
  std::string input;                     // written to standard input, which then ends
  std::vector<std::string> environment;  // NAME=value entries added to the environment
  std::string workingDirectory;          // empty: the test's own
  int timeoutSeconds = 20;               // the process is killed after this (a test failure)
};

// Runs argv[0] (a path) with the arguments and waits for it to end.
ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// A process started in the background; its output goes to files.
struct StartedProcess {
  int pid = -1;
  std::string name;  // of the program, for messages
  std::string inPath, outPath, errPath;
};
StartedProcess StartProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});
// Waits for the process to end and collects it. One still running after
// timeoutSeconds (below the tests' own limit) is killed, a test failure.
ProcessResult WaitProcess(StartedProcess& process, int timeoutSeconds = 20);
// True while the process has not ended (it is not collected).
bool ProcessRunning(const StartedProcess& process);
void SignalProcess(const StartedProcess& process, int signalNumber);

// Waits until condition() holds, checking every few milliseconds; false when
// timeoutSeconds passed first. For waiting on files the processes write.
bool WaitUntil(const std::function<bool()>& condition, int timeoutSeconds = 20);

// End-to-end tests register a check that tells when the program under test
// has stopped answering (idisim's run does: its client went quiet, or idisim
// ended under it). Every wait of these helpers asks it and, when it reports,
// ends at once with a test failure showing the report, instead of running into
// its timeout.
using StallCheck = std::string (*)();
void SetStallCheck(StallCheck check);
// The registered check's report; empty while all is well.
std::string StallReport();

// Path of a built executable (vorn, idisim, vorn-decode).
std::string BinaryPath(const std::string& name);

// A fresh empty directory for one test; removed by the caller if wanted.
std::string MakeTempDirectory();

std::string ReadFileText(const std::string& path);
void WriteFileText(const std::string& path, const std::string& text);
