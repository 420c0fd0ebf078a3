// What stands behind the TraceStream when -v is not given: the log file, or
// the four rotating ring-buffer segments vorn.0 (newest) to vorn.3.
#pragma once

// Opens the log file or starts the ring (removing the segments of an earlier
// run) and writes the log header. Called once, when the first session
// finishes its start-up. Failures end the program with exit code 1.
void OpenTraceLog();

// Closes vorn.0, moves vorn.2 -> vorn.3, vorn.1 -> vorn.2, vorn.0 -> vorn.1
// (dropping the old vorn.3) and opens a new vorn.0.
void RotateRingSegments();

// True when the TraceStream is a ring segment that has reached its size.
bool RingSegmentFull();

// When the named file is the one the trace is (or will be) written to, the
// log file or a ring segment, says which ("log file <x.txt>", "ring segment
// <vorn.2>"); null otherwise, and always with -v. Called once the adapters
// are selected, so the log's name is settled.
const char* TraceFileSameAs(const char* name);

// The name of what the TraceStream writes to, for messages.
const char* TraceStreamName();

// A trace line that cannot be written ends the program:
// "E: can't write <name>. ERRNO=<n>" on the ControlStream, exit code 1.
void InstallTraceWriteFailureHandler();
// Flushes the TraceStream and reports a failure as a write failure.
void FlushTraceStream();
