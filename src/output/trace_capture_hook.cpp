/*
 * Ties the capture file to the program's run: it is opened once at start-up, receives entries
 * while open and is closed through an exit closer. Without a capture file name it stays closed and
 * CaptureTraceEntry does nothing.
 */
#include "output/trace_capture_hook.h"

#include <cstdio>

#include "adapter/driver_channel.h"
#include "adapter/exit_program.h"
#include "adapter/selected_adapters.h"
#include "common/console_line.h"
#include "common/trace_settings.h"
#include "output/capture_file.h"
#include "output/output_failure.h"
#include "output/trace_log.h"

namespace {
void CloseTraceCapture() { CaptureClose(); }
}  // namespace

void OpenTraceCapture() {
  // A second call returns here, so the closer is not registered twice.
  if (!traceSettings.hasCaptureFileName || CaptureIsOpen()) return;
  // The capture and the text trace in one file would ruin both.
  if (const char* trace = TraceFileSameAs(traceSettings.captureFileName)) {
    std::printf("Capture file <%s> is the same file as the %s\n", traceSettings.captureFileName, trace);
    std::fflush(stdout);
    ExitProgram(1);
  }
  int error = CaptureOpen(traceSettings.captureFileName);
  if (error != 0) {
    ReportCaptureOpenFailure(traceSettings.captureFileName, error);
    std::fflush(stdout);
    ExitProgram(1);
  }
  // Registered only after a successful open; the failure paths above leave nothing to close.
  RegisterExitCloser(CloseTraceCapture);
}

void CaptureTraceEntry(uint32_t row, ByteView entry) {
  if (!CaptureIsOpen()) return;
  int error = CaptureWriteEntry(ControllerOfRow(row), entry);
  if (error != 0) {
    // Ends a console line in progress before the message is printed.
    ConsoleLineEnd();
    std::fprintf(controlStream, "E: can't write %s. ERRNO=%d\n", traceSettings.captureFileName, error);
    std::fflush(controlStream);
    ExitAfterOutputFailure();
  }
}
