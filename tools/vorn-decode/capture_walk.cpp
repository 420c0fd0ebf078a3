#include "capture_walk.h"

#include <cstdio>
#include <cstring>

#include "capture_inputs.h"
#include "decode_errors.h"
#include "decode_options.h"
#include "capture/capture_reader.h"

namespace {

struct Walk {
  TraceItemState items;
  WalkVisitor visit = nullptr;
  void* context = nullptr;
  WalkCounts* counts = nullptr;
  bool everyEntry = false;
  uint64_t frames = 0;  // records read
};

CaptureReader reader;  // large: kept out of the stack
Walk walk;

int WalkEntry(Walk& w, WalkedItem& item, ByteView entry) {
  TraceItemOfEntry(w.items, entry, item, *w.counts);
  // The reassembly has already taken the entry in, so only the visit is skipped.
  if (item.kind == kWalkedEntry && !w.everyEntry) return 0;
  return w.visit(item, w.context);
}

int WalkOneRecord(Walk& w, const CaptureRecord& record, bool messageFollows, const char* path) {
  WalkedItem item;
  item.controller = record.controller;
  item.captureNanoseconds = record.nanoseconds;
  item.file = path;
  item.entryNumber = w.counts->entries + 1;
  item.captureNote = record.note;
  if (!CaptureRecordMadeOfFrame(record)) w.frames += 1;
  item.frameNumber = w.frames;
  item.messageFollows = messageFollows;
  if (w.counts->entries == 0) w.counts->firstCaptured = record.nanoseconds;
  return WalkEntry(w, item, record.entry);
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
    visitorStatus = WalkOneRecord(w, record, reader.partPending, path);
    if (visitorStatus) break;
  }
  CaptureReaderClose(reader);
  if (status) {
    return CaptureFileFault(path, fault);
  }
  return visitorStatus;
}

}  // namespace

void WalkBegin(WalkVisitor visit, void* context, WalkCounts* counts, bool everyEntry) {
  ResetTraceItems(walk.items);
  walk.everyEntry = everyEntry;
  walk.visit = visit;
  walk.context = context;
  walk.counts = counts;
  walk.frames = 0;
  *counts = WalkCounts{};
}

int WalkRecord(const CaptureRecord& record, bool messageFollows, const char* path) {
  return WalkOneRecord(walk, record, messageFollows, path);
}

int WalkCaptureFiles(int argc, char** argv, WalkVisitor visit, void* context, WalkCounts* counts,
                     bool everyEntry) {
  WalkBegin(visit, context, counts, everyEntry);
  bool optionsEnded = false;
  int i = 0;
  while (NextFileArgument(argc, argv, &i, &optionsEnded)) {
    int status = WalkFile(walk, argv[i]);
    if (status) return status;
  }
  counts->leftOut += TraceItemsWaiting(walk.items);  // parts still waiting for the rest of their message
  return 0;
}
