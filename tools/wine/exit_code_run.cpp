// vorn-wine-run.exe PROGRAM [ARGS...]: runs PROGRAM in this console with
// these standard handles and exits with its Windows exit code. Under load
// Wine's server kills a process that has called ExitProcess but is slow to
// go away (SIGKILL after a second), so the Unix exit status of vorn.exe may
// say 137 where vorn.exe said 0; the code set by ExitProcess is what counts.
#include <windows.h>

#include <cwchar>

namespace {
// The command line after this program's own name.
const wchar_t* ArgumentsAfterFirst(const wchar_t* line) {
  bool quoted = false;
  for (; *line; ++line) {
    if (*line == L'"') quoted = !quoted;
    if (!quoted && (*line == L' ' || *line == L'\t')) break;
  }
  while (*line == L' ' || *line == L'\t') ++line;
  return line;
}

// Ctrl-C and the like are for the program: this one waits for its end.
BOOL WINAPI IgnoreControl(DWORD) { return TRUE; }
}  // namespace

int main() {
  static wchar_t command[32768];
  const wchar_t* rest = ArgumentsAfterFirst(GetCommandLineW());
  if (!*rest || wcslen(rest) >= sizeof command / sizeof command[0]) return 125;
  wcscpy(command, rest);
  SetConsoleCtrlHandler(IgnoreControl, TRUE);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) return 125;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 125;
  GetExitCodeProcess(process.hProcess, &code);
  return static_cast<int>(code);
}
