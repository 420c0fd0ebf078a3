#include "capture_walk.h"

#include <cstdio>
#include <cstring>

#include "common/record_types.h"
#include "decode/part_assembly.h"
#include "capture_inputs.h"
#include "decode_options.h"
#include "output/capture_reader.h"

namespace {

struct Walk {
  PartAssembly assembly;
  WalkVisitor visit = nullptr;
  void* context = nullptr;
  WalkCounts* counts = nullptr;
  bool everyEntry = false;
};

CaptureReader reader;  // large: kept out of the stack
Walk walk;

WalkedDirection DirectionOfKind(uint16_t kind) {
  if (kind == kSignallingReceived || kind == kSignallingReceivedToo) return kDirectionReceived;
  if (kind == kSignallingSent) return kDirectionSent;
  return kDirectionUnknown;
}

// An entry that is no item, for a visitor that wants every entry.
int VisitEntry(Walk& w, WalkedItem& item) {
  if (!w.everyEntry) return 0;
  item.kind = kWalkedEntry;
  item.direction = kDirectionUnknown;
  return w.visit(item, w.context);
}

// A part joins the trace decoder's assembly rules; a complete signalling
// message the SIG line would decode is handed on, every other part counts as
// left out.
int AssembleEntryPart(Walk& w, WalkedItem& item, ByteView entry) {
  AssembledPart part = AssemblePart(w.assembly, entry);
  w.counts->leftOut += part.partsDropped;
  if (part.outcome == kPartStray) w.counts->leftOut += 1;
  if (part.outcome != kPartComplete) return VisitEntry(w, item);

  uint16_t signallingKind = U16LEOr(part.assembled, 0);
  if ((part.codeWord & 0xFF) != kRecordSignallingPart || (part.kind & 0xFF) != kAssembledSignalling ||
      !IsSignallingMessage(signallingKind)) {
    w.counts->leftOut += part.parts;
    return VisitEntry(w, item);
  }
  item.kind = kWalkedMessage;
  item.direction = DirectionOfKind(signallingKind);
  item.signallingKind = signallingKind;
  item.bytes = SubView(part.assembled, kAssembledMessageStart, part.assembled.size);
  item.announcedLength = part.announced > kAssembledMessageStart ? part.announced - kAssembledMessageStart : 0;
  if (item.announcedLength < item.bytes.size) item.announcedLength = item.bytes.size;
  w.counts->messages += 1;
  return w.visit(item, w.context);
}

int WalkEntry(Walk& w, WalkedItem& item, ByteView entry) {
  w.counts->entries += 1;
  item.entry = entry;
  item.timeStamp = U32LEOr(entry, kEntryTimeStamp);
  uint8_t recordType = U8Or(entry, kEntryRecordType);
  if (recordType == kRecordDChannelSent || recordType == kRecordDChannelReceived) {
    uint16_t count = U16LEOr(entry, kEntryWord1);
    item.kind = kWalkedFrame;
    item.direction = recordType == kRecordDChannelSent ? kDirectionSent : kDirectionReceived;
    item.signallingKind = 0;
    item.bytes = SubView(entry, kEntryWord2, count);
    item.announcedLength = count;
    w.counts->frames += 1;
    return w.visit(item, w.context);
  }
  if (recordType == kRecordSignallingPart || recordType == kRecordEventPart) return AssembleEntryPart(w, item, entry);
  w.counts->leftOut += 1;
  return VisitEntry(w, item);
}

int WalkFile(Walk& w, const char* path) {
  CaptureFault fault;
  int status = OpenCaptureInput(reader, path, &fault);
  CaptureRecord record;
  int visitorStatus = 0;
  while (status == 0) {
    int got = CaptureReadRecord(reader, &record, &fault);
    if (got <= 0) {
      status = got < 0 ? 1 : 0;
      break;
    }
    WalkedItem item;
    item.controller = record.controller;
    item.captureNanoseconds = record.nanoseconds;
    if (w.counts->entries == 0) w.counts->firstCaptured = record.nanoseconds;
    visitorStatus = WalkEntry(w, item, record.entry);
    if (visitorStatus) break;
  }
  CaptureReaderClose(reader);
  if (status) {
    fprintf(stderr, "vorn-decode: %s: offset %llu: %s\n", path, static_cast<unsigned long long>(fault.offset),
            fault.text);
    return 1;
  }
  return visitorStatus;
}

}  // namespace

int WalkCaptureFiles(int argc, char** argv, WalkVisitor visit, void* context, WalkCounts* counts,
                     bool everyEntry) {
  ResetPartAssembly(walk.assembly);
  walk.everyEntry = everyEntry;
  walk.visit = visit;
  walk.context = context;
  walk.counts = counts;
  *counts = WalkCounts{};
  bool optionsEnded = false;
  int i = 0;
  while (NextFileArgument(argc, argv, &i, &optionsEnded)) {
    int status = WalkFile(walk, argv[i]);
    if (status) return status;
  }
  counts->leftOut += walk.assembly.parts;  // parts still waiting for the rest of their message
  return 0;
}
