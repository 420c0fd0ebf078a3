// vorn-decode's trace: every record read, composed as the mode asks (the
// text, -V, --json; with --expert the call states and findings), numbered as
// Wireshark numbers the records (frame.number: a LAPD frame and the message
// it carries have one), selected by -Y, counted by -c, and printed (or,
// with -w, written as a capture).
#pragma once

#include <cstdint>

#include "common/text_out.h"
#include "capture/capture_reader.h"

// Before the first record: `follow` for the call states and findings of
// --expert with -V or --json. Returns 0, or 1 after printing why -w cannot
// write its output.
int TraceOutputBegin(bool follow);

// One record; messageFollows: the reader gives the message of this LAPD
// frame next. False once -c has printed its count (the rest is not read).
bool TraceOutputRecord(const CaptureRecord& record, bool messageFollows);

// Writes out what was composed and chosen.
void TraceOutputFlush();

// No record for now (a file followed as it grows): what is composed goes out.
void TraceOutputWaiting();

// After the last record (failed: a file could not be read to its end).
// Returns 0, or 1 after printing a failure of -w's output.
int TraceOutputEnd(bool failed);

// -V: the entry's text with "Frame Number: N" as the first line under its
// own, into to.
void PutWithFrameLine(TextOut& to, const char* text, uint32_t length, uint64_t number);
// --number-lines: the frame number before the entry, right-aligned in six.
void PutFrameNumber(TextOut& out, uint64_t number);
// The width of that number and its blank at the start of text (0 without
// --number-lines): vorn.line is the entry's text without it.
uint32_t FrameNumberWidth(const char* text, uint32_t length);
