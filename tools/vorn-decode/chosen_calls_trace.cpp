#include "chosen_calls_trace.h"

#include <cstdio>
#include <cstring>

#include "calls/call_tracking.h"
#include "capture_walk.h"
#include "common/field_out.h"
#include "common/record_types.h"
#include "common/trace_settings.h"
#include "decode/channel_number.h"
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

constexpr uint32_t kControllerSlots = 65536;  // controllers are 16-bit in trace entries
constexpr uint32_t kActiveChannelsMax = 1024;
constexpr uint32_t kMatchSetSlots = 4 * kCallsMax;  // a power of two: 3 * kCallsMax matching calls have frames followed
constexpr uint32_t kHeldMax = 256;                  // parts of one message held back
constexpr uint32_t kRingEntries = 8192;             // entries kept for --context
constexpr uint32_t kRingBytes = 8u << 20;
constexpr uint32_t kWriteThreshold = kTextOutCapacity - 8192;

// The calls of the first pass that match, by their ordinal (CallRecord::
// ordinal, the same in both passes), one set for each table: one bit per
// call of the capture, so kChosenCallsMax calls take 32 MiB, of which a
// capture touches only what its calls need (a day of a million calls:
// 128 KiB). Calls past that many are not followed, and a note says so.
constexpr uint64_t kChosenCallsMax = 1ull << 28;
struct ChosenCalls {
  uint64_t bit[kChosenCallsMax / 64];
  uint64_t words;  // words that may be set
  uint64_t past;   // matching calls past kChosenCallsMax
};
ChosenCalls chosenCalls;  // of the signalling messages
ChosenCalls chosenFrameCalls;

void ChooseCall(ChosenCalls& set, uint64_t ordinal) {
  if (ordinal >= kChosenCallsMax) {
    set.past += 1;
    return;
  }
  set.bit[ordinal / 64] |= 1ull << (ordinal % 64);
  if (ordinal / 64 + 1 > set.words) set.words = ordinal / 64 + 1;
}

bool Chosen(const ChosenCalls& set, uint64_t ordinal) {
  return ordinal < kChosenCallsMax && (set.bit[ordinal / 64] >> (ordinal % 64) & 1);
}

void ClearChosen(ChosenCalls& set) {
  if (set.words) std::memset(set.bit, 0, set.words * sizeof set.bit[0]);
  set.words = 0;
  set.past = 0;
}

// The frames' calls that stand for the same calls as matching calls of the
// signalling messages: the same key and the same occurrence.
struct MatchSlot {
  uint64_t key = 0;
  uint32_t occurrence = 0;
  bool used = false;
};
MatchSlot matchSet[kMatchSetSlots];
uint32_t matchSetUsed = 0;
uint64_t matchesNotKept = 0;  // matching calls past the set: their frames are not printed

uint32_t MatchSlotOf(uint64_t key, uint32_t occurrence) {
  uint64_t h = (key ^ (static_cast<uint64_t>(occurrence) << 40)) * 0x9E3779B97F4A7C15ull;
  uint32_t at = static_cast<uint32_t>(h >> 40) & (kMatchSetSlots - 1);
  while (matchSet[at].used && (matchSet[at].key != key || matchSet[at].occurrence != occurrence))
    at = (at + 1) & (kMatchSetSlots - 1);
  return at;
}

void KeepMatch(const CallRecord& call) {
  uint32_t at = MatchSlotOf(CallKey(call), call.occurrence);
  if (matchSet[at].used) return;
  if (matchSetUsed >= kMatchSetSlots / 4 * 3) {
    matchesNotKept += 1;
    return;
  }
  matchSet[at] = MatchSlot{CallKey(call), call.occurrence, true};
  matchSetUsed += 1;
}

// Second pass: what the matching calls hold at this point of the trace.
bool callOpen[kCallsMax];       // set up and not yet ended
bool callOnChannel[kCallsMax];  // connected on a B-channel and not released
uint32_t callChannel[kCallsMax];
uint32_t openMatching[kControllerSlots];  // matching calls set up, per controller

// The B-channels of matching calls on them, by controller and channel: a
// count per key, so that two calls on one channel (a trace that lost a
// release) keep it until both have left.
constexpr uint32_t kChannelSlots = 4096;  // a power of two, more than kActiveChannelsMax
struct ChannelSlot {
  uint64_t key = 0;
  uint32_t users = 0;
  bool used = false;
};
ChannelSlot channelSet[kChannelSlots];
uint32_t channelKeys = 0;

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

uint32_t ControllerSlot(uint32_t controller) { return controller & (kControllerSlots - 1); }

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

ChannelSlot& ChannelSlotOf(uint32_t controller, uint32_t channel) {
  uint64_t key = static_cast<uint64_t>(controller) << 32 | channel;
  uint32_t at = static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & (kChannelSlots - 1);
  while (channelSet[at].used && channelSet[at].key != key) at = (at + 1) & (kChannelSlots - 1);
  channelSet[at].key = key;
  return channelSet[at];
}

void AddActiveChannel(uint32_t controller, uint32_t channel) {
  ChannelSlot& slot = ChannelSlotOf(controller, channel);
  if (!slot.used) {
    if (channelKeys >= kActiveChannelsMax) return;  // no room: the channel's data is not followed
    slot.used = true;
    channelKeys += 1;
  }
  slot.users += 1;
}

void RemoveActiveChannel(uint32_t controller, uint32_t channel) {
  ChannelSlot& slot = ChannelSlotOf(controller, channel);
  if (slot.used && slot.users) slot.users -= 1;
}

bool ChannelActive(uint32_t controller, uint32_t channel) {
  if (channelKeys == 0) return false;
  ChannelSlot& slot = ChannelSlotOf(controller, channel);
  return slot.used && slot.users != 0;
}

// After a message of matching call i: follows its set-up and channel state.
void FollowCall(const CallRecord& call, uint32_t i) {
  bool open = !call.ended;
  if (open != callOpen[i]) {
    callOpen[i] = open;
    uint32_t& count = openMatching[ControllerSlot(call.controller)];
    count = open ? count + 1 : count - 1;
  }
  bool onChannel = call.hasConnect && !call.hasRelease && call.channel.kind == kChannelB;
  if (onChannel != callOnChannel[i]) {
    callOnChannel[i] = onChannel;
    if (onChannel) {
      callChannel[i] = call.channel.number;
      AddActiveChannel(call.controller, callChannel[i]);
    } else {
      RemoveActiveChannel(call.controller, callChannel[i]);
    }
  }
}

// Whether the walked item belongs to a matching call.
bool ItemMatches(const WalkedItem& item) {
  if (item.kind == kWalkedEntry) {
    uint8_t type = U8Or(item.entry, kEntryRecordType);
    if (type == kRecordBChannelSent || type == kRecordBChannelReceived) {
      ChannelNumber channel = ChannelFromQualifier(U8Or(item.entry, kEntryQualifier));
      return !channel.minus && ChannelActive(item.controller, channel.number);
    }
    // A gap in the trace goes with the calls open across it.
    if (type == kRecordEventPart || CaptureNoteIsGap(item.captureNote))
      return openMatching[ControllerSlot(item.controller)] != 0;
    return false;
  }
  bool fromFrame;
  uint32_t number = TrackWalkedItem(secondPassCalls, item, &fromFrame);
  if (number == 0) return false;
  uint32_t i = number - 1;
  bool primary = fromFrame == CallsFromFrames(firstPassCalls);
  CallTable& table = fromFrame ? secondPassCalls.frames : secondPassCalls.messages;
  const CallRecord& call = table.call[i];
  bool match;
  if (primary) {
    match = Chosen(fromFrame ? chosenFrameCalls : chosenCalls, call.ordinal);
  } else {
    const MatchSlot& slot = matchSet[MatchSlotOf(CallKey(call), call.occurrence)];
    match = slot.used;
  }
  if (match && primary) FollowCall(call, i);
  return match;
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
  bool match = ItemMatches(item);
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
  bool match = ItemMatches(item);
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

int TrackFirstPass(const WalkedItem& item, void*) {
  bool fromFrame;
  TrackWalkedItem(firstPassCalls, item, &fromFrame);
  return 0;
}

// The first pass judges each call as it ends: as it leaves the table for a
// newer one, or held at the end. Both tables are judged, since which of
// them stands for the calls is known only at the end.
uint64_t matching = 0;
uint64_t frameMatching = 0;

void JudgeCall(const CallRecord& call, bool frames) {
  if (!CallMatches(decodeSettings.filter, call)) return;
  if (frames) {
    ChooseCall(chosenFrameCalls, call.ordinal);
    frameMatching += 1;
    return;
  }
  ChooseCall(chosenCalls, call.ordinal);
  KeepMatch(call);
  matching += 1;
}

void JudgeLeaving(const CallRecord& call, uint32_t, void* context) {
  JudgeCall(call, context == &firstPassCalls.frames);
}

void ResetFirstPass() {
  ResetCallTracking(firstPassCalls, false);  // no filter asks for the operations
  firstPassCalls.messages.leaving = firstPassCalls.frames.leaving = JudgeLeaving;
  firstPassCalls.messages.leavingContext = &firstPassCalls.messages;
  firstPassCalls.frames.leavingContext = &firstPassCalls.frames;
  ClearChosen(chosenCalls);
  ClearChosen(chosenFrameCalls);
  if (matchSetUsed)
    for (MatchSlot& slot : matchSet) slot = MatchSlot{};
  matchSetUsed = 0;
  matchesNotKept = 0;
  matching = frameMatching = 0;
}

// The calls held at the end judged too.
void MarkMatches() {
  for (CallTable* table : {&firstPassCalls.messages, &firstPassCalls.frames})
    for (uint32_t i = 0; i < table->count; ++i) JudgeCall(table->call[i], table == &firstPassCalls.frames);
}

void ResetSecondPass() {
  ResetCallTracking(secondPassCalls, false);
  std::memset(callOpen, 0, sizeof callOpen);
  std::memset(callOnChannel, 0, sizeof callOnChannel);
  std::memset(openMatching, 0, sizeof openMatching);
  std::memset(contextAfter, 0, sizeof contextAfter);
  for (ChannelSlot& slot : channelSet) slot = ChannelSlot{};
  channelKeys = 0;
  ringCount = 0;
  ringWritten = 0;
  heldCount = 0;
  heldLength = 0;
  entriesPrinted = 0;
  entryText.file = nullptr;
}

}  // namespace

int RunCallTrace(int argc, char** argv) {
  ResetFirstPass();
  WalkCounts counts;
  if (WalkCaptureFiles(argc, argv, TrackFirstPass, nullptr, &counts)) return 1;
  MarkMatches();
  bool fromFrames = CallsFromFrames(firstPassCalls);
  const CallTable& calls = CallsOf(firstPassCalls);
  uint64_t dropped = calls.dropped;
  uint64_t matched = fromFrames ? frameMatching : matching;
  uint64_t past = (fromFrames ? chosenFrameCalls : chosenCalls).past;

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
  if (!fromFrames && matchesNotKept && firstPassCalls.frames.opened)
    DecodeNote("more than %u matching calls: the D-channel frames of %llu not printed\n",
            kMatchSetSlots / 4 * 3, static_cast<unsigned long long>(matchesNotKept));
  DecodeNote(decodeSettings.writeOut || decodeSettings.pcapngOut ? "%llu matching call%s of %llu, %llu entries written\n" : "%llu matching call%s of %llu, %llu entries printed\n",
          static_cast<unsigned long long>(matched), matched == 1 ? "" : "s",
          static_cast<unsigned long long>(calls.opened), static_cast<unsigned long long>(entriesPrinted));
  if (fflush(stdout) != 0 || ferror(stdout)) {
    return StandardOutputFault();
  }
  return 0;
}
