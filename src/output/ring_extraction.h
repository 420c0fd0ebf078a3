// Joining the four ring-buffer segments into one file (-r).
#pragma once

// Extracts vorn.3, vorn.2, vorn.1 and vorn.0, oldest first, into the named
// file and ends the process: exit code 0 on success, 1 on failure.
[[noreturn]] void ExtractRingSegments(const char* outputName);
