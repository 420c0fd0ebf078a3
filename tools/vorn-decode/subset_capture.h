// -w OUT: the selected entries as a capture of the kind vorn -p writes (link
// type 147: controller, note word 0, the entry), which vorn-decode prints as
// the lines they were selected by and Wireshark opens with the plugin. A
// file is written beside OUT and replaces it only once complete; "-" writes
// to standard output.
#pragma once

#include <cstdint>

#include "common/byte_view.h"

// Returns 0, or 1 after printing why OUT cannot be written.
int SubsetCaptureOpen(const char* path);
void SubsetCaptureWrite(uint32_t controller, uint64_t nanoseconds, ByteView entry);
// Writes out what is composed so far (a file followed as it grows: the
// output keeps up with it).
void SubsetCaptureFlush();
// failed: the run failed, OUT is not replaced. Returns 0, or 1 after printing a write fault.
int SubsetCaptureClose(bool failed);
