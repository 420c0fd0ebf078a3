// The -p capture beside the text trace: every trace entry that reaches the
// trace-entry path (after the time-stamp step), whether it is printed at once
// or kept in a history.
#pragma once

#include <cstdint>

#include "common/byte_view.h"

// Start-up: creates the capture file when -p named one. A file that cannot be
// created ends the program with exit code 1.
void OpenTraceCapture();

// One entry of the adapter in row. A failed write ends the program:
// "E: can't write <name>. ERRNO=<n>" on the ControlStream, exit code 1.
void CaptureTraceEntry(uint32_t row, ByteView entry);

// The switches whose turning leaves a gap in the trace.
enum TraceSwitch : uint8_t { kSwitchCompleteTrace, kSwitchDChannelEvents };

// Notes in the capture that the switch of the row's adapter was turned on or
// off: a text record, stamped with the row's last entry's time stamp, that
// says so, and whether the trace is whole again (from traceSettings, already
// changed). Called at the moment of the switch, before its request goes out;
// the text trace is left as it is. A failed write ends the program as above.
void CaptureTraceSwitch(uint32_t row, TraceSwitch which, bool on);
