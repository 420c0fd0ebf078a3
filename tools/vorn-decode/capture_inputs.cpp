#include "capture_inputs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "decode_errors.h"
#include "decode_options.h"
#include "platform/output_file.h"
#include "platform/platform.h"

namespace {

FILE* keptInput = nullptr;
uint8_t copyBuffer[65536];

}  // namespace

int KeepStandardInput() {
  if (keptInput) return 0;
  errno = 0;
  keptInput = PlatformTemporaryFile();
  if (!keptInput) {
    return DecodeFault("cannot keep the standard input in a temporary file (%s)\n",
            strerror(errno ? errno : EIO));
  }
  StreamSetBinary(stdin, true);
  size_t got;
  while ((got = fread(copyBuffer, 1, sizeof copyBuffer, stdin)) > 0) {
    if (fwrite(copyBuffer, 1, got, keptInput) != got) {
      return DecodeFault("cannot keep the standard input in a temporary file (%s)\n",
              strerror(errno ? errno : EIO));
    }
  }
  if (ferror(stdin)) {
    return DecodeFault("-: read error (%s)\n", strerror(errno ? errno : EIO));
  }
  return 0;
}

int OpenCaptureInput(CaptureReader& reader, const char* path, CaptureFault* fault) {
  if (keptInput && std::strcmp(path, "-") == 0) {
    rewind(keptInput);
    return CaptureReaderOpenStream(reader, keptInput, fault);
  }
  return CaptureReaderOpen(reader, path, fault);
}

bool InputsIncludeStandardInput(int argc, char** argv) {
  int i = 0;
  bool optionsEnded = false;
  while (NextFileArgument(argc, argv, &i, &optionsEnded))
    if (std::strcmp(argv[i], "-") == 0) return true;
  return false;
}

bool OutputIsAnInput(const char* outPath, int argc, char** argv) {
  int i = 0;
  bool optionsEnded = false;
  while (NextFileArgument(argc, argv, &i, &optionsEnded)) {
    bool standardInput = std::strcmp(argv[i], "-") == 0;
    if (standardInput ? PlatformIsStandardInput(outPath) : SameOutputFile(outPath, argv[i])) return true;
  }
  return false;
}
