/*
 * Turns trace entries, one call each and in trace order, into export items. A D-channel entry is a
 * frame by itself, while parts collect in the caller's TraceItemState until one completes a
 * message. Entries that yield neither still come back, marked kWalkedEntry.
 */
#include "capture/trace_items.h"

#include "common/record_types.h"

namespace {

WalkedDirection DirectionOfKind(uint16_t kind) {
  if (kind == kSignallingReceived || kind == kSignallingReceivedToo) return kDirectionReceived;
  if (kind == kSignallingSent) return kDirectionSent;
  return kDirectionUnknown;
}

// Clears what an earlier use of the same item may have left; entry and time stamp stay as
// TraceItemOfEntry set them.
void NoItem(WalkedItem& item) {
  item.kind = kWalkedEntry;
  item.direction = kDirectionUnknown;
  item.signallingKind = 0;
  item.bytes = ByteView{};
  item.announcedLength = 0;
}

// A part joins the trace decoder's assembly rules; a complete signalling
// message the SIG line would decode is an item, every other part counts as
// left out.
void AssembleEntryPart(TraceItemState& state, WalkedItem& item, WalkCounts& counts, ByteView entry) {
  AssembledPart part = AssemblePart(state.assembly, entry);
  counts.leftOut += part.partsDropped;
  if (part.outcome == kPartStray) counts.leftOut += 1;
  // A part that is merely waiting is not counted as left out here; TraceItemsWaiting reports it if
  // the trace ends first.
  if (part.outcome != kPartComplete) return NoItem(item);

  uint16_t signallingKind = U16LEOr(part.assembled, 0);
  if ((part.codeWord & 0xFF) != kRecordSignallingPart || (part.kind & 0xFF) != kAssembledSignalling ||
      !IsSignallingMessage(signallingKind)) {
    counts.leftOut += part.parts;
    return NoItem(item);
  }
  item.kind = kWalkedMessage;
  item.direction = DirectionOfKind(signallingKind);
  item.signallingKind = signallingKind;
  item.bytes = SubView(part.assembled, kAssembledMessageStart, part.assembled.size);
  // The announced length includes the bytes before the message; the test keeps the unsigned
  // subtraction from wrapping.
  item.announcedLength = part.announced > kAssembledMessageStart ? part.announced - kAssembledMessageStart : 0;
  if (item.announcedLength < item.bytes.size) item.announcedLength = item.bytes.size;
  counts.messages += 1;
}

}  // namespace

void ResetTraceItems(TraceItemState& state) { ResetPartAssembly(state.assembly); }

void TraceItemOfEntry(TraceItemState& state, ByteView entry, WalkedItem& item, WalkCounts& counts) {
  counts.entries += 1;
  item.entry = entry;
  item.timeStamp = U32LEOr(entry, kEntryTimeStamp);
  uint8_t recordType = U8Or(entry, kEntryRecordType);
  if (recordType == kRecordDChannelSent || recordType == kRecordDChannelReceived) {
    uint16_t count = U16LEOr(entry, kEntryWord1);
    item.kind = kWalkedFrame;
    item.direction = recordType == kRecordDChannelSent ? kDirectionSent : kDirectionReceived;
    item.signallingKind = 0;
    // SubView cuts to the bytes present while announcedLength keeps the claim: a count of 260 with
    // 250 bytes there is exported as 266 captured of 276, the 16-byte header included.
    item.bytes = SubView(entry, kEntryWord2, count);
    item.announcedLength = count;
    counts.frames += 1;
    return;
  }
  if (recordType == kRecordSignallingPart || recordType == kRecordEventPart)
    return AssembleEntryPart(state, item, counts, entry);
  counts.leftOut += 1;
  NoItem(item);
}
