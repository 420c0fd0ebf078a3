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
