// The capture files named on vorn-decode's command line, opened for reading:
// "-" is standard input. A run that reads its inputs more than once keeps
// standard input in a temporary file first.
#pragma once

#include "capture/capture_reader.h"

// Copies what standard input holds into a temporary file that every later
// OpenCaptureInput of "-" reads from its start. Returns 0, or 1 after
// printing the failure.
int KeepStandardInput();

// Opens the input as CaptureReaderOpen does.
int OpenCaptureInput(CaptureReader& reader, const char* path, CaptureFault* fault);

// Whether the command line names standard input among its files.
bool InputsIncludeStandardInput(int argc, char** argv);

// Whether OUT is one of the input files (the same file by device and inode,
// also standard input redirected from it): writing it would destroy the trace.
bool OutputIsAnInput(const char* outPath, int argc, char** argv);
