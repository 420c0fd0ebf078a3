#include "live_capture.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "adapter/adapter_selection.h"
#include "adapter/driver_channel.h"
#include "adapter/exit_program.h"
#include "adapter/indication_queue.h"
#include "common/trace_settings.h"
#include "frame/command_line.h"
#include "frame/main_loop.h"
#include "frame/quit_watch.h"
#include "management/indication_handler.h"
#include "management/session_lifecycle.h"
#include "platform/output_file.h"
#include "capture/pcapng_packets.h"
#include "output/print_trace_entry.h"
#include "capture/trace_items.h"
#include "platform/platform.h"

namespace {

// Everything the trace session prints on standard output and standard error
// (failure messages of requests, "VxD_Open ERROR" ...) is kept here; it goes
// to the real standard error only when the run fails, since Wireshark takes
// any text there for an error.
FILE* consoleCopy = nullptr;
FILE* errors = stderr;  // the real standard error
std::atomic<bool> stoppedCleanly{false};

// Wireshark's FIFO, written as it is; a regular file named in its place is
// written beside and put in place at the end, and nothing is created where
// no FIFO is.
ReplacingOutput fifoOutput;
FILE* fifo = nullptr;
TraceItemState items;
WalkCounts counts;
PcapngPackets packets;
std::atomic<bool> fifoGone{false};

void ReportConsoleCopy() {
  fflush(stdout);
  if (stoppedCleanly.load() || !consoleCopy) return;
  rewind(consoleCopy);
  char chunk[4096];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, consoleCopy)) > 0) fwrite(chunk, 1, n, errors);
  fflush(errors);
}

[[noreturn]] void Fail(const char* program, const char* what, const char* detail) {
  fprintf(errors, "%s: %s%s%s\n", program, what, detail ? ": " : "", detail ? detail : "");
  fflush(errors);
  std::_Exit(1);
}

uint64_t NowNanoseconds() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count());
}

// Every printed entry, on the MessageThread: its packet, flushed at once.
void WriteEntry(uint32_t controller, ByteView entry, ByteView text) {
  if (fifoGone.load()) return;
  WalkedItem item;
  item.controller = controller;
  item.captureNanoseconds = NowNanoseconds();
  TraceItemOfEntry(items, entry, item, counts);
  if (PcapngWriteTraceItem(packets, item, text) != 0 || PcapngFlush() != 0) {
    // Wireshark has closed the FIFO: the capture is over.
    fifoGone.store(true);
    ConsoleRequestQuit();
  }
}

// At the exit, once no indication can be written any more. The FIFO stays
// open (the watch may still look at it) until the process ends; a regular
// file gets its place now.
void FlushFifo() {
  PcapngEnd();
  if (fifoOutput.replaces) ReplacingOutputCommit(fifoOutput);
}

// A closed FIFO is noticed even when no entry comes to be written.
void WatchFifo() {
  while (!fifoGone.load() && !stoppedCleanly.load()) {
    if (StreamReaderGone(fifo, 200)) {
      fifoGone.store(true);
      ConsoleRequestQuit();
    }
  }
}

}  // namespace

void RunLiveCapture(const ExtcapRequest& request, const char* program) {
  uint16_t adapterNumber = 0;
  if (!AdapterOfInterface(request.interface, &adapterNumber)) Fail(program, "unknown interface", request.interface);

  // No keys: the session ends by a quit request, never by a key.
  if (!freopen(NullDeviceName(), "r", stdin)) Fail(program, "cannot read", NullDeviceName());
  consoleCopy = tmpfile();
  if (!consoleCopy) Fail(program, "cannot make a temporary file", nullptr);
  fflush(stdout);
  fflush(stderr);
  int realErrors = dup(fileno(stderr));
  FILE* errorStream = realErrors >= 0 ? fdopen(realErrors, "w") : nullptr;
  if (!errorStream || dup2(fileno(consoleCopy), fileno(stdout)) < 0 || dup2(fileno(consoleCopy), fileno(stderr)) < 0)
    Fail(program, "cannot redirect the console output", nullptr);
  errors = errorStream;

  // The trace switches go through vorn's own command line; the adapter is
  // the interface's (as -c would select it, without its console line).
  const char* argv[kMaxVornArguments + 1];
  int argc = 0;
  argv[argc++] = program;
  for (uint32_t i = 0; i < request.vornArguments; ++i) argv[argc++] = request.vornArgument[i];
  ProcessLockCreate();
  ResetTraceSettings();
  if (RunCommandLinePass(argc, argv) != kCommandLineRun) {
    ReportConsoleCopy();
    std::_Exit(1);
  }
  traceSettings.adapterNumber = adapterNumber;
  // The console messages and the text trace have no reader here.
  FILE* nothing = fopen(NullDeviceName(), "w");
  if (!nothing) Fail(program, "cannot write", NullDeviceName());
  controlStream = stdout;
  traceStream = nothing;
  traceSettings.eventsLineEnabled.store(false);

  RegisterExitCloser(ReportConsoleCopy);
  ConsoleInstallQuitHandlers(QuitWatch);
  SetIndicationConsumer(HandleIndication);
  // The driver first: without it there is no capture, and its message is the one to give.
  IDI_Init(traceSettings.adapterNumber);

  int openError = ReplacingOutputOpen(fifoOutput, request.fifo, "wb", kOutputMustExist);
  if (openError) {
    char detail[kOutputPathMax + 128];
    snprintf(detail, sizeof detail, "%s (%s)", request.fifo, OutputErrorText(openError));
    Fail(program, "cannot open the FIFO", detail);
  }
  fifo = fifoOutput.file;
  if (PcapngBegin(fifo) != 0 || PcapngFlush() != 0) {
    ReplacingOutputAbandon(fifoOutput);
    Fail(program, "cannot write the FIFO", request.fifo);
  }
  ResetTraceItems(items);
  packets.otherEntries = request.otherEntries;
  SetPrintedEntryListener(WriteEntry);
  RegisterExitCloser(FlushFifo);
  std::thread watcher(WatchFifo);
  watcher.detach();
  StartAdapterSessions();

  // Until Wireshark stops the capture or closes the FIFO; the loss of the
  // driver ends the program there with its message.
  RunMainLoop();

  StopAdapterSessions();
  stoppedCleanly.store(true);
  ExitProgram(0);
}
