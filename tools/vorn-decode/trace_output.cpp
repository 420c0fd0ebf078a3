#include "trace_output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/field_out.h"
#include "common/record_types.h"
#include "common/trace_settings.h"
#include "decode/sig_assembly.h"
#include "decode/trace_entry.h"
#include "decode_errors.h"
#include "decode_options.h"
#include "entry_filter.h"
#include "expert_report.h"
#include "json_entries.h"
#include "message_parts.h"
#include "subset_capture.h"
#include "timed_entry.h"
#include "calls/message_call_state.h"

namespace {

// The text of many entries is composed before it is written: large writes
// cost the system far less than one per entry. The standard output itself is
// unbuffered, so that the composed text is not copied once more.
// An entry whose text does not fit in what is left is written in two pieces.
constexpr uint32_t kWriteThreshold = kTextOutCapacity - 8192;
constexpr uint32_t kFieldIndent = 23;  // where the fields of a message's header stand

bool followStates = false;
bool selecting = false;  // -Y, -c, -w or --number-lines: each entry is composed apart first
uint64_t frameNumber = 0;
uint64_t printed = 0;
TextOut entryText;  // an entry of -V composed before its frame number goes in
// The entries of a selecting run are composed here, in one large piece: an
// entry stays until the filter decides (taken back when it is not chosen),
// and the piece goes out when the room left could run short of an entry's.
constexpr uint32_t kChosenRoom = 1u << 20;
constexpr uint32_t kChosenEntryMax = 128u << 10;  // more than any entry's text
struct ChosenText : TextOut {
  char room[kChosenRoom];
  ChosenText() {
    buffer = room;
    capacity = kChosenRoom;
  }
};
ChosenText chosen;
uint32_t chosenStart = 0;  // where the entry (a LAPD frame with its message) begins
bool holding = false;

// The frame's entry held for -w until its message is decoded.
uint8_t heldEntry[kMaxEntrySpan];
ByteView heldView;
uint32_t heldController = 0;
uint64_t heldNanoseconds = 0;

// The entry as its mode prints it, into out.
void Compose(TextOut& out, const CaptureRecord& record) {
  char state[4];
  const char* stateName = nullptr;
  uint32_t findingsBefore = 0;
  if (followStates) {
    ChooseTraceFindings(record.linkType != kLinkTypeTraceEntries);
    findingsBefore = TraceFindingCount();
  }
  bool stated = followStates && FollowRecordCallState(record, state, &stateName);
  if (decodeSettings.json) {
    PrintJsonEntry(out, record, stated ? state : nullptr, frameNumber);
  } else {
    if (decodeSettings.numberLines) PutFrameNumber(out, frameNumber);
    PrintTimedEntry(out, record.controller, record.entry, record.nanoseconds);
    if (stated) PutCallStateLine(out, state, stateName);
  }
  if (followStates) PutFindingsOfEntry(out, decodeSettings.json, findingsBefore);
}

// Composes the entry into out, with the frame line of -V.
void ComposeNumbered(TextOut& out, const CaptureRecord& record) {
  if (decodeSettings.json || !FieldsAsLines(traceSettings.fieldDecode)) {
    Compose(out, record);
    return;
  }
  TextClear(entryText);
  Compose(entryText, record);
  PutWithFrameLine(out, entryText.buffer, entryText.length, frameNumber);
}

void Flush() {
  if (TraceText().length >= kWriteThreshold) TraceTextFlush();
}

}  // namespace

void PutWithFrameLine(TextOut& to, const char* text, uint32_t length, uint64_t number) {
  const char* end = text + length;
  const char* eol = static_cast<const char*>(std::memchr(text, '\n', length));
  if (!eol) eol = end;
  TextPut(to, text, static_cast<uint32_t>(eol - text));
  TextChar(to, '\n');
  TextRepeat(to, ' ', kFieldIndent);
  TextPuts(to, "Frame Number: ");
  TextUnsigned64(to, number);
  TextPut(to, eol, static_cast<uint32_t>(end - eol));
}

void PutFrameNumber(TextOut& out, uint64_t number) {
  char digits[24];
  uint32_t n = 0;
  for (uint64_t v = number; v || !n; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
  if (n < 6) TextRepeat(out, ' ', 6 - n);
  while (n) TextChar(out, digits[--n]);
  TextChar(out, ' ');
}

uint32_t FrameNumberWidth(const char* text, uint32_t length) {
  if (!decodeSettings.numberLines || decodeSettings.json) return 0;
  uint32_t n = 0;
  while (n < length && text[n] == ' ') ++n;
  while (n < length && text[n] >= '0' && text[n] <= '9') ++n;
  return n < length && text[n] == ' ' ? n + 1 : 0;
}

int TraceOutputBegin(bool follow) {
  followStates = follow;
  selecting = EntryFilterActive() || decodeSettings.countLimit || decodeSettings.writeOut || decodeSettings.numberLines;
  frameNumber = 0;
  printed = 0;
  holding = false;
  ResetMessageParts();
  return decodeSettings.writeOut ? SubsetCaptureOpen(decodeSettings.writeOut) : 0;
}

bool TraceOutputRecord(const CaptureRecord& record, bool messageFollows) {
  NoteRecordTime(record.nanoseconds);
  if (!CaptureRecordMadeOfFrame(record)) ++frameNumber;
  // LAPD captures give each frame's message as an entry of its own.
  traceSettings.frameMessages = record.linkType == kLinkTypeTraceEntries;
  if (!selecting) {
    ComposeNumbered(TraceText(), record);
    Flush();
    return true;
  }
  TextOut& out = chosen;
  if (!holding) {
    if (out.length > kChosenRoom - kChosenEntryMax) TraceOutputFlush();
    chosenStart = out.length;
  }
  uint32_t start = out.length;
  // -w: a completing part chosen goes out with the parts before it.
  MessagePartNote partNote = decodeSettings.writeOut
                                ? NoteMessagePart(sigAssembly, record.controller, record.nanoseconds, record.entry)
                                : kPartNotKept;
  bool completes = partNote == kPartCompleting;
  ClearJsonFields(entryFields);
  FieldMode mode = traceSettings.fieldDecode;
  // The output needs the fields only with --json (which gathers them all) or -V.
  traceSettings.fieldDecode = EntryFilterDecodeMode(mode, !decodeSettings.json);
  ComposeNumbered(out, record);
  traceSettings.fieldDecode = mode;
  EntryFilterDecodeEnd();
  uint32_t skip = FrameNumberWidth(out.buffer + start, out.length - start);
  EntryFilterAddOwnFields(EntryOwnFields{frameNumber, record.controller, record.entry, out.buffer + start + skip,
                                         out.length - start - skip});
  if (messageFollows) {
    EntryFilterHold();
    holding = true;
    if (decodeSettings.writeOut) {
      uint32_t n = CopyBytes(record.entry, 0, heldEntry, sizeof heldEntry);
      heldView = MakeByteView(heldEntry, n);
      heldController = record.controller;
      heldNanoseconds = record.nanoseconds;
    }
    return true;
  }
  bool held = holding;
  holding = false;
  bool match = EntryFilterMatches();
  if (!match || decodeSettings.writeOut) out.length = chosenStart;
  if (!match) {
    if (completes) DropMessageParts();
    return true;
  }
  if (decodeSettings.writeOut) {
    if (held) SubsetCaptureWrite(heldController, heldNanoseconds, heldView);
    for (uint32_t i = 0; completes && i < MessagePartsKept(); ++i) {
      KeptPart part = MessagePartAt(i);
      if (!part.written) SubsetCaptureWrite(part.controller, part.nanoseconds, part.entry);
    }
    if (completes) DropMessageParts();
    if (partNote == kPartKept) MessagePartWritten();
    SubsetCaptureWrite(record.controller, record.nanoseconds, record.entry);
  }
  printed += 1;
  return !decodeSettings.countLimit || printed < decodeSettings.countLimit;
}

void TraceOutputFlush() {
  TraceTextFlush();
  if (!chosen.length || holding) return;
  chosen.file = traceStream;
  int error = traceStream ? TextFlush(chosen) : 0;
  chosen.file = nullptr;
  TextClear(chosen);
  if (error) {
    StandardOutputFault(error);
    exit(1);
  }
}

void TraceOutputWaiting() {
  TraceOutputFlush();
  if (decodeSettings.writeOut) SubsetCaptureFlush();
}

int TraceOutputEnd(bool failed) {
  holding = false;
  TraceOutputFlush();
  if (!decodeSettings.writeOut) return 0;
  return SubsetCaptureClose(failed);
}
