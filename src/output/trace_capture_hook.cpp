#include "output/trace_capture_hook.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "adapter/driver_channel.h"
#include "adapter/exit_program.h"
#include "adapter/selected_adapters.h"
#include "common/console_line.h"
#include "common/record_types.h"
#include "common/trace_settings.h"
#include "capture/capture_file.h"
#include "output/output_failure.h"
#include "output/trace_log.h"

namespace {

// The time stamp of each row's last entry: a note goes between the entries
// on the adapter's own clock.
std::atomic<uint32_t> lastStamp[kMaxAdapters];

void CloseTraceCapture() { CaptureClose(); }

void ReportFailure(int error) {
  ConsoleLineEnd();
  std::fprintf(controlStream, "E: can't write %s. ERRNO=%d\n", traceSettings.captureFileName, error);
  std::fflush(controlStream);
  ExitAfterOutputFailure();
}

const char* SwitchName(TraceSwitch which) {
  return which == kSwitchCompleteTrace ? "complete tracing" : "D-channel events";
}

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
  if (row < kMaxAdapters) lastStamp[row].store(U32LEOr(entry, kEntryTimeStamp), std::memory_order_relaxed);
  int error = CaptureWriteEntry(ControllerOfRow(row), entry);
  if (error != 0) ReportFailure(error);
}

void CaptureTraceSwitch(uint32_t row, TraceSwitch which, bool on) {
  if (!CaptureIsOpen()) return;
  // The other switch may keep the gap open.
  bool otherOn = which == kSwitchCompleteTrace ? traceSettings.dChannelEvents : traceSettings.traceAll;
  TraceSwitch other = which == kSwitchCompleteTrace ? kSwitchDChannelEvents : kSwitchCompleteTrace;
  char text[128];
  int n;
  if (on && otherOn)
    n = std::snprintf(text, sizeof text, "Trace gap ends: %s switched on", SwitchName(which));
  else if (on)
    n = std::snprintf(text, sizeof text, "Trace gap goes on: %s switched on, %s still off", SwitchName(which),
                      SwitchName(other));
  else if (otherOn)
    n = std::snprintf(text, sizeof text, "Trace gap begins: %s switched off", SwitchName(which));
  else
    n = std::snprintf(text, sizeof text, "Trace gap goes on: %s switched off", SwitchName(which));
  uint32_t length = static_cast<uint32_t>(n) + 1;  // with its 0
  uint8_t entry[kEntryHeaderSize + sizeof text] = {};
  uint32_t stamp = row < kMaxAdapters ? lastStamp[row].load(std::memory_order_relaxed) : 0;
  for (uint32_t i = 0; i < 4; ++i) entry[kEntryTimeStamp + i] = static_cast<uint8_t>(stamp >> (8 * i));
  entry[kEntryLength] = static_cast<uint8_t>(length);
  entry[kEntryRecordType] = kRecordText;
  std::memcpy(entry + kEntryWord1, text, length);
  uint16_t note = which == kSwitchCompleteTrace ? kCaptureNoteCompleteTrace : kCaptureNoteDChannelEvents;
  if (on) note |= kCaptureNoteOn;
  int error = CaptureWriteNote(ControllerOfRow(row), note, MakeByteView(entry, sizeof entry));
  if (error != 0) ReportFailure(error);
}
