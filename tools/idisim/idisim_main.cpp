// idisim [--device PATH | --listen tcp:PORT [--client-pid-file FILE]] [--log FILE] SCENARIO
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/program_version.h"
#include "device_server.h"
#include "idisim.h"
#include "platform/posix/idi_wire.h"

namespace {
constexpr const char kUsage[] =
    "usage: idisim [--device PATH | --listen tcp:PORT [--client-pid-file FILE]] [--log FILE] [--clients N] SCENARIO\n";
constexpr const char kHelp[] =
    "Plays the adapter driver and its adapters from the SCENARIO file to one vorn.\n"
    "  --device PATH  the socket to listen on (default: where vorn looks for the device)\n"
    "  --listen tcp:PORT  listen on TCP on 127.0.0.1 instead (port 0: any free one)\n"
    "  --client-pid-file FILE  the process signal-client signals, for a TCP client\n"
    "  --log FILE     write every operation received to FILE\n"
    "  --clients N    serve up to N clients one after another (until the timeline has ended)\n"
    "  --help         print this help\n"
    "  --version      print the version\n";

// Exit code 2 stands for a bad command line here, and main also gives it for a scenario that does
// not load.
int Usage() {
  fputs(kUsage, stderr);
  return 2;
}
}  // namespace

// The scenario is parsed and the log opened before any socket listens, so a client can connect
// only once both have succeeded.
int main(int argc, char** argv) {
  const char* device = nullptr;
  const char* log = nullptr;
  const char* listen = nullptr;
  const char* scenario = nullptr;
  for (int i = 1; i < argc; ++i) {
    // An option counts only when a word follows it. A trailing --log therefore fails this kind of
    // test, reaches the check for a leading "--" and ends in the usage message.
    if (!strcmp(argv[i], "--device") && i + 1 < argc) {
      device = argv[++i];
    } else if (!strcmp(argv[i], "--listen") && i + 1 < argc && !strncmp(argv[i + 1], "tcp:", 4)) {
      // Only the tcp: prefix is checked here; the port is left to DeviceListenTcp, which returns 2
      // for a bad one.
      listen = argv[++i];
    } else if (!strcmp(argv[i], "--client-pid-file") && i + 1 < argc) {
      SetClientPidFile(argv[++i]);
    } else if (!strcmp(argv[i], "--clients") && i + 1 < argc) {
      char* end = nullptr;
      unsigned long clients = strtoul(argv[++i], &end, 10);
      // A leftover character such as the x in "3x" shows in *end, text without digits gives 0, and
      // an overflow gives ULONG_MAX, above the limit. The limit also keeps the value within the 32
      // bits of the cast below.
      if (*end || clients == 0 || clients > 1000000) return Usage();
      SetClientLimit(static_cast<uint32_t>(clients));
    } else if (!strcmp(argv[i], "--log") && i + 1 < argc) {
      log = argv[++i];
    } else if (!strcmp(argv[i], "--help")) {
      fputs(kUsage, stdout);
      fputs(kHelp, stdout);
      return 0;
    } else if (!strcmp(argv[i], "--version")) {
      PrintProgramVersion(stdout, "idisim");
      return 0;
    } else if (argv[i][0] == '-' && argv[i][1] == '-') {
      return Usage();
    } else if (!scenario) {
      // A word with a single dash, such as -x, also lands here and is taken as the scenario's
      // path.
      scenario = argv[i];
    } else {
      return Usage();
    }
  }
  // The two ways to listen exclude each other, while giving neither selects the default device
  // path.
  if (!scenario || (listen && device)) return Usage();

  std::string error;
  if (!LoadScenario(scenario, &error)) {
    fprintf(stderr, "idisim: %s\n", error.c_str());
    return 2;
  }
  if (log && !RequestLogOpen(log)) {
    fprintf(stderr, "idisim: cannot write the request log %s\n", log);
    return 1;
  }

  if (listen) {
    int status = DeviceListenTcp(listen);
    // A failed listen passes its own code on as the exit code. TCP leaves no socket path behind,
    // so nothing is removed afterwards.
    return status ? status : DeviceServe();
  }

  // The same place the client looks for the device.
  char path[108];
  if (device) {
    snprintf(path, sizeof path, "%s", device);
  } else if (!WireDevicePath(kIdiDevicePath, path, sizeof path)) {
    fputs("idisim: device path too long\n", stderr);
    return 1;
  }
  if (!DeviceListen(path)) return 1;
  // The code is kept so that the path can be removed before the process exits.
  int code = DeviceServe();
  DeviceRemovePath();
  return code;
}
