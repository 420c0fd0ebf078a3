#include "output/trace_capture_hook.h"

// Placeholder until the capture writer is connected.
void CaptureTraceEntry(uint32_t, ByteView) {}
