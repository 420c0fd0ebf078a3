// Running a program on a pseudo-terminal, as a user at a console would.
#pragma once

#include <string>
#include <vector>

class TerminalProcess {
 public:
  ~TerminalProcess();
  // Starts argv[0] with the terminal as its standard input, output and error.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
             const std::string& workingDirectory);
  // What the program wrote so far (reads what is waiting).
  const std::string& Output();
  void Type(const std::string& keys);
  // True while the terminal reads single keys without echo.
  bool InKeyMode() const;
  // True when the terminal is set as it was before the program started.
  bool Restored() const;
  void Signal(int signalNumber);
  // Waits for the end; the exit code, or 128 + signal number.
  int Wait(int timeoutSeconds = 20);

 private:
  int master_ = -1, slave_ = -1;
  int pid_ = -1;
  unsigned original_lflag_ = 0;
  std::string output_;
};
