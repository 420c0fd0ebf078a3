#include "chosen_calls_trace.h"

#include <cstdio>
#include <cstring>

#include "calls/chosen_calls.h"
#include "capture_walk.h"
#include "common/field_out.h"
#include "common/record_types.h"
#include "common/trace_settings.h"
#include "decode/sig_assembly.h"
#include "decode/trace_entry.h"
#include "decode_errors.h"
#include "decode_options.h"
#include "entry_filter.h"
#include "message_parts.h"
#include "capture/capture_file.h"
#include "pcapng_export.h"
#include "subset_capture.h"
#include "timed_entry.h"
#include "trace_output.h"

namespace {

constexpr uint32_t kHeldMax = 256;                  // parts of one message held back
constexpr uint32_t kRingEntries = 8192;             // entries kept for --context
constexpr uint32_t kRingBytes = 8u << 20;
constexpr uint32_t kWriteThreshold = kTextOutCapacity - 8192;

// --context: the entries not printed, newest last, their text in a ring of bytes.
struct RingEntry {
  uint32_t controller;
  uint64_t start;  // position in the byte ring, counted from the beginning
  uint32_t length;
  bool printed;
};
RingEntry ring[kRingEntries];
uint64_t ringCount = 0;
char ringBytes[kRingBytes];
uint64_t ringWritten = 0;
uint32_t contextAfter[kControllerSlots];  // entries still to print after a match

// Parts of a signalling message before its last, held until it completes.
struct HeldPart {
  uint32_t controller;
  uint32_t start;
  uint32_t length;
};
HeldPart held[kHeldMax];
uint32_t heldCount = 0;
char heldBytes[kRingBytes / 8];
uint32_t heldLength = 0;

TextOut entryText;  // one entry's text, composed before the decision
uint64_t entriesPrinted = 0;
bool chooseEntries = false;  // -Y, -c, -w or --number-lines (PrintChosenItem)
constexpr int kWalkStopped = 2;  // -c has its count


// With -w the entries themselves stand where the text would (no --context):
// each goes into the written capture at the time of the item that decides it.
uint64_t deciderNanoseconds = 0;

void Emit(uint32_t controller, const char* text, uint32_t length) {
  entriesPrinted += 1;
  if (decodeSettings.writeOut) {
    SubsetCaptureWrite(controller, deciderNanoseconds, MakeByteView(reinterpret_cast<const uint8_t*>(text), length));
    return;
  }
  TextOut& out = TraceText();
  TextPut(out, text, length);
  if (out.length >= kWriteThreshold) TraceTextFlush();
}

bool RingValid(const RingEntry& e) { return e.start + kRingBytes >= ringWritten; }

void RingPush(uint32_t controller, const char* text, uint32_t length) {
  if (length > kRingBytes / 4) return;  // too long to keep
  RingEntry& e = ring[ringCount % kRingEntries];
  e.controller = controller;
  e.start = ringWritten;
  e.length = length;
  e.printed = false;
  for (uint32_t i = 0; i < length; ++i) ringBytes[(ringWritten + i) % kRingBytes] = text[i];
  ringWritten += length;
  ringCount += 1;
}

void RingEmit(RingEntry& e) {
  char piece[4096];
  uint32_t done = 0;
  while (done < e.length) {
    uint32_t n = e.length - done < sizeof piece ? e.length - done : sizeof piece;
    for (uint32_t i = 0; i < n; ++i) piece[i] = ringBytes[(e.start + done + i) % kRingBytes];
    TextOut& out = TraceText();
    TextPut(out, piece, n);
    if (out.length >= kWriteThreshold) TraceTextFlush();
    done += n;
  }
  e.printed = true;
  entriesPrinted += 1;
}

// The entries of the controller kept before a match, up to --context of them.
void EmitContextBefore(uint32_t controller, uint32_t wanted) {
  uint64_t first = ringCount;
  uint32_t found = 0;
  uint64_t oldest = ringCount > kRingEntries ? ringCount - kRingEntries : 0;
  for (uint64_t i = ringCount; i > oldest && found < wanted; --i) {
    const RingEntry& e = ring[(i - 1) % kRingEntries];
    if (!RingValid(e) || e.printed) break;
    if (e.controller != controller) continue;
    first = i - 1;
    ++found;
  }
  for (uint64_t i = first; i < ringCount; ++i) {
    RingEntry& e = ring[i % kRingEntries];
    if (e.controller == controller && !e.printed) RingEmit(e);
  }
}

// One entry with its decision.
void Deliver(uint32_t controller, const char* text, uint32_t length, bool match) {
  uint32_t context = decodeSettings.filter.context;
  uint32_t slot = ControllerSlot(controller);
  if (match) {
    if (context) EmitContextBefore(controller, context);
    Emit(controller, text, length);
    contextAfter[slot] = context;
    return;
  }
  if (contextAfter[slot]) {
    contextAfter[slot] -= 1;
    Emit(controller, text, length);
    return;
  }
  if (context) RingPush(controller, text, length);
}

void Hold(uint32_t controller, const char* text, uint32_t length) {
  if (heldCount >= kHeldMax || length > sizeof heldBytes - heldLength) {
    // Too many parts: the oldest go as entries of no call.
    for (uint32_t i = 0; i < heldCount; ++i)
      Deliver(held[i].controller, heldBytes + held[i].start, held[i].length, false);
    heldCount = 0;
    heldLength = 0;
    if (length > sizeof heldBytes) {
      Deliver(controller, text, length, false);
      return;
    }
  }
  held[heldCount++] = HeldPart{controller, heldLength, length};
  std::memcpy(heldBytes + heldLength, text, length);
  heldLength += length;
}

void ReleaseHeld(bool match) {
  for (uint32_t i = 0; i < heldCount; ++i) Deliver(held[i].controller, heldBytes + held[i].start, held[i].length, match);
  heldCount = 0;
  heldLength = 0;
}


// Entries whose decoding carries state to later entries: they are decoded
// whether printed or not.
bool CarriesDecoderState(uint8_t type) {
  return type == kRecordSignallingPart || type == kRecordEventPart || type == kRecordRegisterDump;
}

int PrintChosenItem(const WalkedItem& item);

int PrintItem(const WalkedItem& item, void*) {
  if (chooseEntries) return PrintChosenItem(item);
  NoteRecordTime(item.captureNanoseconds);
  bool match = ChosenCallItem(item);
  uint8_t type = U8Or(item.entry, kEntryRecordType);
  bool wanted = match || decodeSettings.filter.context || contextAfter[ControllerSlot(item.controller)];
  if (!wanted && !CarriesDecoderState(type)) return 0;
  bool held = item.kind == kWalkedEntry && type == kRecordSignallingPart && U16LEOr(item.entry, kEntryWord1) == kPartKindMore;
  if (item.kind == kWalkedMessage) ReleaseHeld(match);
  if (match && !held && !decodeSettings.filter.context) {
    // Printed whatever comes: composed where it is written.
    TextOut& out = TraceText();
    PrintTimedEntry(out, item.controller, item.entry, item.captureNanoseconds);
    if (out.length >= kWriteThreshold) TraceTextFlush();
    entriesPrinted += 1;
    return 0;
  }
  TextClear(entryText);
  PrintTimedEntry(entryText, item.controller, item.entry, item.captureNanoseconds);
  if (held)
    Hold(item.controller, entryText.buffer, entryText.length);
  else
    Deliver(item.controller, entryText.buffer, entryText.length, match);
  return 0;
}

// -Y, -c, -w or --number-lines: each entry of a matching call is composed
// apart and chosen by the display filter too; a LAPD frame waits for the
// message it carries, with which the filter sees it as one entry.
struct PendingFrame {
  bool valid = false;
  bool match = false;
  uint32_t controller = 0;
  uint32_t length = 0;
  char bytes[kTextOutCapacity];
};
PendingFrame pendingFrame;
TextOut numbered;  // -V: the entry before its frame line goes in
bool pendingExportMatch = false;  // --pcapng: the call match of the held frame

bool LimitReached() { return decodeSettings.countLimit && entriesPrinted >= decodeSettings.countLimit; }

void DeliverPending(bool pass) {
  if (!pendingFrame.valid) return;
  pendingFrame.valid = false;
  Deliver(pendingFrame.controller, pendingFrame.bytes, pendingFrame.length, pendingFrame.match && pass);
}

int PrintChosenItem(const WalkedItem& item) {
  NoteRecordTime(item.captureNanoseconds);
  deciderNanoseconds = item.captureNanoseconds;
  bool match = ChosenCallItem(item);
  uint8_t type = U8Or(item.entry, kEntryRecordType);
  bool wanted = match || decodeSettings.filter.context || contextAfter[ControllerSlot(item.controller)] ||
                pendingFrame.valid;
  if (!wanted && !CarriesDecoderState(type)) return 0;
  bool held = item.kind == kWalkedEntry && type == kRecordSignallingPart && U16LEOr(item.entry, kEntryWord1) == kPartKindMore;
  // --pcapng --all: the parts before a message's last wait with it.
  MessagePartNote partNote = decodeSettings.pcapngOut && decodeSettings.exportOptions.otherEntries
                                 ? NoteMessagePart(sigAssembly, item.controller, item.captureNanoseconds, item.entry)
                                 : kPartNotKept;
  TextClear(entryText);
  ClearJsonFields(entryFields);
  FieldMode mode = traceSettings.fieldDecode;
  traceSettings.fieldDecode = EntryFilterDecodeMode(mode, true);
  if (FieldsAsLines(mode)) {
    TextClear(numbered);
    PrintTimedEntry(numbered, item.controller, item.entry, item.captureNanoseconds);
    PutWithFrameLine(entryText, numbered.buffer, numbered.length, item.frameNumber);
  } else {
    if (decodeSettings.numberLines) PutFrameNumber(entryText, item.frameNumber);
    PrintTimedEntry(entryText, item.controller, item.entry, item.captureNanoseconds);
  }
  traceSettings.fieldDecode = mode;
  EntryFilterDecodeEnd();
  uint32_t skip = FrameNumberWidth(entryText.buffer, entryText.length);
  EntryFilterAddOwnFields(EntryOwnFields{item.frameNumber, item.controller, item.entry, entryText.buffer + skip,
                                         entryText.length - skip});
  if (partNote == kPartKept) KeepMessagePartText(entryText.buffer, entryText.length);
  if (decodeSettings.pcapngOut) {
    // --pcapng: the chosen frames and messages (and with --all the other
    // entries, the parts before a message's last with the message) are exported.
    if (item.messageFollows) {
      EntryFilterHold();
      PcapngExportHoldFrame(item, entryText);
      pendingExportMatch = match;
      return 0;
    }
    bool pass = EntryFilterMatches();
    if (PcapngExportHeldFrame(pendingExportMatch && pass)) return 1;
    pendingExportMatch = false;
    if (held || !(match && pass)) {
      if (partNote == kPartCompleting) DropMessageParts();
      return 0;
    }
    if (partNote == kPartCompleting && PcapngExportKeptParts(&entriesPrinted)) return 1;
    if (partNote == kPartKept) MessagePartWritten();
    entriesPrinted += 1;
    if (PcapngExportItem(item, MakeByteView(reinterpret_cast<const uint8_t*>(entryText.buffer), entryText.length)))
      return 1;
    return LimitReached() ? kWalkStopped : 0;
  }
  // With -w the entry is what is kept.
  const char* kept = entryText.buffer;
  uint32_t keptLength = entryText.length;
  if (decodeSettings.writeOut) {
    kept = reinterpret_cast<const char*>(item.entry.data);
    keptLength = item.entry.size;
  }
  if (item.messageFollows && keptLength <= sizeof pendingFrame.bytes) {
    DeliverPending(false);
    EntryFilterHold();
    pendingFrame.valid = true;
    pendingFrame.match = match;
    pendingFrame.controller = item.controller;
    pendingFrame.length = keptLength;
    std::memcpy(pendingFrame.bytes, kept, keptLength);
    return 0;
  }
  bool pass = EntryFilterMatches();
  DeliverPending(pass);
  if (item.kind == kWalkedMessage) ReleaseHeld(match && pass);
  if (held)
    Hold(item.controller, kept, keptLength);
  else
    Deliver(item.controller, kept, keptLength, match && pass);
  return LimitReached() ? kWalkStopped : 0;
}

bool FilterChooses(const CallRecord& call, const void*) { return CallMatches(decodeSettings.filter, call); }

void ResetSecondPass() {
  StartChosenReplay();
  std::memset(contextAfter, 0, sizeof contextAfter);
  ringCount = 0;
  ringWritten = 0;
  heldCount = 0;
  heldLength = 0;
  entriesPrinted = 0;
  entryText.file = nullptr;
}

}  // namespace

int RunCallTrace(int argc, char** argv) {
  ChosenCallSettings chosen;
  chosen.chosen = FilterChooses;
  StartChoosing(chosen);
  WalkCounts counts;
  if (WalkCaptureFiles(argc, argv, TrackFirstPassItem, nullptr, &counts)) return 1;
  EndChoosing();
  uint64_t dropped = ChosenCallsDropped();
  uint64_t matched = ChosenCallsMatching();
  uint64_t past = ChosenCallsPast();
  uint64_t opened = ChosenCallsOpened();
  uint64_t framesNotKept = ChosenFramesNotKept();

  ResetSecondPass();
  ResetDecoderState();
  chooseEntries = EntryFilterActive() || decodeSettings.countLimit || decodeSettings.writeOut ||
                  decodeSettings.numberLines || FieldsAsLines(traceSettings.fieldDecode);
  pendingFrame.valid = false;
  if (decodeSettings.pcapngOut) chooseEntries = true;
  pendingExportMatch = false;
  if (decodeSettings.writeOut && SubsetCaptureOpen(decodeSettings.writeOut)) return 1;
  if (decodeSettings.pcapngOut && PcapngExportOpen(decodeSettings.pcapngOut, decodeSettings.exportOptions)) return 1;
  int status = WalkCaptureFiles(argc, argv, PrintItem, nullptr, &counts, true);
  if (status == kWalkStopped) status = 0;
  DeliverPending(false);
  ReleaseHeld(false);
  TraceTextFlush();
  if (decodeSettings.pcapngOut) {
    if (!status) status = PcapngExportHeldFrame(false);
    if (PcapngExportClose(status, counts)) return 1;
  }
  if (decodeSettings.writeOut && SubsetCaptureClose(status != 0)) return 1;
  if (status) return 1;
  if (dropped)
    DecodeNote("more than %u calls open at once: %llu calls not followed\n", kCallsMax,
            static_cast<unsigned long long>(dropped));
  if (past)
    DecodeNote("more than %llu calls: %llu matching calls past them not printed\n",
            static_cast<unsigned long long>(kChosenCallsMax), static_cast<unsigned long long>(past));
  if (framesNotKept)
    DecodeNote("more than %u matching calls: the D-channel frames of %llu not printed\n", kChosenFramesMax,
            static_cast<unsigned long long>(framesNotKept));
  DecodeNote(decodeSettings.writeOut || decodeSettings.pcapngOut ? "%llu matching call%s of %llu, %llu entries written\n" : "%llu matching call%s of %llu, %llu entries printed\n",
          static_cast<unsigned long long>(matched), matched == 1 ? "" : "s",
          static_cast<unsigned long long>(opened), static_cast<unsigned long long>(entriesPrinted));
  if (fflush(stdout) != 0 || ferror(stdout)) {
    return StandardOutputFault();
  }
  return 0;
}
