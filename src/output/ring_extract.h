// -r: joins the four ring-buffer segments, oldest first, into one file.
#pragma once

// Runs before the driver is opened; ends the process with exit code 0 when
// every segment was copied, 1 on any failure (the output file is then deleted).
[[noreturn]] void ExtractRingSegments(const char* name);
