// The raw capture of trace entries written beside the text trace (-p): a
// classic pcap file (little-endian, version 2.4, link type 147) so that the
// usual capture tools can open, cut and merge it. Each record holds the
// controller number (16 bits, little-endian), the note word (16 bits,
// little-endian) and the entry's stored span.
//
// The note word is 0 for an entry the adapter delivered. Any other value marks
// a record vorn writes of its own, whose entry is a text record (type 24)
// saying the same in words, so that a reader that knows no notes prints it as
// one more text line: the low byte names the trace switch that was turned
// (kCaptureNote...), kCaptureNoteOn is set when it was turned on.
//
// One writer per process; its writes are serialised here (entries come from
// the MessageThread, notes from the keyboard commands).
#pragma once

#include <cstdint>

#include "common/byte_view.h"

constexpr uint32_t kCaptureMagic = 0xA1B2C3D4u;
constexpr uint32_t kCaptureMagicSwapped = 0xD4C3B2A1u;
constexpr uint32_t kCaptureMagicNanoseconds = 0xA1B23C4Du;
constexpr uint32_t kCaptureMagicNanosecondsSwapped = 0x4D3CB2A1u;
constexpr uint32_t kCaptureLinkType = 147;  // LINKTYPE_USER0
constexpr uint32_t kCaptureSnapLength = 65535;
constexpr uint32_t kCaptureFileHeaderSize = 24;
constexpr uint32_t kCaptureRecordHeaderSize = 16;
constexpr uint32_t kCaptureEntryHeaderSize = 4;  // controller number and note word
constexpr uint32_t kCaptureNoteOffset = 2;        // of the note word in a record's data

// Note words. Complete tracing (key e) and the D-channel events (key d) leave
// a gap in the trace while they are off: the calls open across it are seen in
// part.
constexpr uint16_t kCaptureNoteNone = 0;
constexpr uint16_t kCaptureNoteCompleteTrace = 0x0001;
constexpr uint16_t kCaptureNoteDChannelEvents = 0x0002;
constexpr uint16_t kCaptureNoteOn = 0x0100;

// Whether the note word says that the trace has a gap around the record (the
// switch of complete tracing or of the D-channel events).
constexpr bool CaptureNoteIsGap(uint16_t note) {
  return (note & 0xFF) == kCaptureNoteCompleteTrace || (note & 0xFF) == kCaptureNoteDChannelEvents;
}

// Creates (truncates) the file and writes the file header. Returns 0, or the
// error number of the failure; nothing is printed (the caller reports it,
// normally with ReportCaptureOpenFailure, and ends the program).
int CaptureOpen(const char* path);

// "Can't open capture file <%s>: <reason>\n" on standard output.
void ReportCaptureOpenFailure(const char* path, int errorNumber);

bool CaptureIsOpen();

// Appends one record with the current wall-clock time: the controller number
// and the entry's stored span (TraceEntrySpan, at most the bytes of the view).
// Each record is written through at once, so the file is complete up to the
// last entry even when the program is killed. Returns 0, or the error number
// of the first failed write (every later call returns it and writes nothing).
// Without an open capture it does nothing and returns 0.
int CaptureWriteEntry(uint32_t controller, ByteView entry);

// The same with a given time stamp.
int CaptureWriteEntryAt(uint32_t controller, ByteView entry, uint32_t seconds, uint32_t microseconds);

// A record of vorn's own: the note word (not 0) and its text entry, with the
// current wall-clock time. Returns as CaptureWriteEntry.
int CaptureWriteNote(uint32_t controller, uint16_t note, ByteView entry);

// Any record with a given time stamp and note word.
int CaptureWriteRecordAt(uint32_t controller, uint16_t note, ByteView entry, uint32_t seconds, uint32_t microseconds);

// Closes the file; returns 0 or the error number of a failed final write.
int CaptureClose();

// The bytes of the file header and of one record, for a writer of its own
// (vorn-decode -w): the record's length is returned.
void CaptureFormatFileHeader(uint8_t (&header)[kCaptureFileHeaderSize]);
constexpr uint32_t kCaptureRecordMaxSize = kCaptureRecordHeaderSize + kCaptureEntryHeaderSize + 3000;  // an entry's stored span at most
uint32_t CaptureFormatRecord(uint8_t (&record)[kCaptureRecordMaxSize], uint32_t controller, uint16_t note,
                             ByteView entry, uint32_t seconds, uint32_t microseconds);
