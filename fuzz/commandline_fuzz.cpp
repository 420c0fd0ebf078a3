// The command-line pass over arbitrary arguments and one argument file.
//
// Input: the arguments, separated by zero bytes, then optionally a 0xFF byte
// and the contents of an argument file. The argument "@" stands for -@ with
// that file; without one the -@ argument comes last. Arguments that begin
// with -@ themselves name a file that does not exist, so that no input makes
// the pass read from a device or from elsewhere on the machine.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/trace_settings.h"
#include "frame/command_line.h"

namespace {

char filePath[64];
std::string fileArgument;
const char kMissingArgument[] = "-@/nonexistent/vorn-fuzz-argument-file";
constexpr size_t kMaxArguments = 300;  // enough for 128 numbers and more

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  snprintf(filePath, sizeof filePath, "/tmp/vorn-fuzz-args-%d", static_cast<int>(getpid()));
  fileArgument = std::string("-@") + filePath;
  // The pass prints its messages; run this target with -close_fd_mask=3.
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* split = static_cast<const uint8_t*>(memchr(data, 0xFF, size));
  size_t argumentBytes = split ? static_cast<size_t>(split - data) : size;

  std::vector<std::string> arguments;
  bool fileUsed = false;
  size_t start = 0;
  for (size_t i = 0; i <= argumentBytes && arguments.size() < kMaxArguments; ++i) {
    if (i < argumentBytes && data[i] != 0) continue;
    std::string a(reinterpret_cast<const char*>(data + start), i - start);
    start = i + 1;
    if (a.empty() && i == argumentBytes && argumentBytes == 0) break;
    if (a == "@" && split) {
      a = fileArgument;
      fileUsed = true;
    } else if (a.size() >= 2 && a[0] == '-' && a[1] == '@') {
      a = kMissingArgument;
    }
    arguments.push_back(a);
  }
  if (split) {
    FILE* f = fopen(filePath, "wb");
    if (!f) abort();
    size_t n = size - argumentBytes - 1;
    if (n && fwrite(split + 1, 1, n, f) != n) abort();
    fclose(f);
    if (!fileUsed) arguments.push_back(fileArgument);
  }

  std::vector<const char*> argv = {"vorn"};
  for (const std::string& a : arguments) argv.push_back(a.c_str());

  ResetTraceSettings();
  controlStream = stdout;
  traceStream = nullptr;
  CommandLineOutcome outcome = RunCommandLinePass(static_cast<int>(argv.size()), argv.data());
  if (outcome == kCommandLineExtract) (void)strlen(CommandLineExtractName());

  // What the pass filled must hold together.
  const TraceSettings& s = traceSettings;
  if (s.traceNumberCount > kMaxTraceNumbers) abort();
  for (uint32_t i = 0; i < s.traceNumberCount; ++i)
    if (s.traceNumbers[i].lowLength > kTraceDigits || s.traceNumbers[i].highLength > kTraceDigits) abort();
  if (memchr(s.traceFileName, 0, sizeof s.traceFileName) == nullptr) abort();
  controlStream = stdout;
  traceStream = nullptr;
  return 0;
}
