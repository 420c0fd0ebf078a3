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
  bool windows = false;  // vorn.exe under Wine: its text has CR LF line ends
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

// Path of a built executable (vorn, idisim, vorn-decode). In the Windows runs
// (VORN_TEST_WINE=1) "vorn" is tests/support/wine_vorn: vorn.exe under Wine
// through tools/wine/vorn-wine, against the idisim of the test's IdisimRun.
std::string BinaryPath(const std::string& name);
bool WindowsRun();

// A fresh empty directory for one test; removed by the caller if wanted.
std::string MakeTempDirectory();

// A file's contents. In the Windows runs text is given without the CR of its
// CR LF line ends (capture files stay as they are).
std::string ReadFileText(const std::string& path);
std::string ReadFileBytes(const std::string& path);
// The text with every CR LF made LF; strict: unchanged when one line ends
// without CR.
std::string WithoutCarriageReturns(const std::string& text, bool strict);
void WriteFileText(const std::string& path, const std::string& text);
