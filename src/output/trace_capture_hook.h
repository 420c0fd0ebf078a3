// Hands every trace entry that reaches the trace-entry path (after the
// time-stamp step) to the -p capture writer.
#pragma once

#include <cstdint>

#include "common/byte_view.h"

void CaptureTraceEntry(uint32_t row, ByteView entry);
