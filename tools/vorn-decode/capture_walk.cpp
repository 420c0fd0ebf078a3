#include "capture_walk.h"

#include <cstdio>
#include <cstring>

#include "output/capture_file.h"
#include "output/capture_reader.h"

namespace {

struct Walk {
  TraceItemState items;
  WalkVisitor visit = nullptr;
  void* context = nullptr;
  WalkCounts* counts = nullptr;
  bool everyEntry = false;
};

CaptureReader reader;  // large: kept out of the stack
Walk walk;

int WalkEntry(Walk& w, WalkedItem& item, ByteView entry) {
  TraceItemOfEntry(w.items, entry, item, *w.counts);
  if (item.kind == kWalkedEntry && !w.everyEntry) return 0;
  return w.visit(item, w.context);
}

// Whether the file's time stamps count nanoseconds (from its magic number).
bool UsesNanoseconds(const char* path) {
  FILE* f = fopen(path, "rb");
  if (!f) return false;
  uint8_t magic[4] = {};
  size_t got = fread(magic, 1, sizeof magic, f);
  fclose(f);
  uint32_t value = U32LEOr(MakeByteView(magic, static_cast<uint32_t>(got)), 0);
  return value == kCaptureMagicNanoseconds || value == kCaptureMagicNanosecondsSwapped;
}

int WalkFile(Walk& w, const char* path) {
  CaptureFault fault;
  int status = CaptureReaderOpen(reader, path, &fault);
  bool nanoseconds = status == 0 && UsesNanoseconds(path);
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
    item.captureNanoseconds = static_cast<uint64_t>(record.seconds) * 1000000000u +
                              (nanoseconds ? record.fraction : static_cast<uint64_t>(record.fraction) * 1000u);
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

bool IsFileArgument(const char* arg, bool optionsEnded) { return optionsEnded || arg[0] != '-' || arg[1] == '\0'; }

}  // namespace

int WalkCaptureFiles(int argc, char** argv, WalkVisitor visit, void* context, WalkCounts* counts,
                     bool everyEntry) {
  ResetTraceItems(walk.items);
  walk.everyEntry = everyEntry;
  walk.visit = visit;
  walk.context = context;
  walk.counts = counts;
  *counts = WalkCounts{};
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!IsFileArgument(arg, optionsEnded)) {
      if (std::strcmp(arg, "--") == 0) optionsEnded = true;
      if (std::strcmp(arg, "--pcapng") == 0) ++i;
      continue;
    }
    int status = WalkFile(walk, arg);
    if (status) return status;
  }
  counts->leftOut += TraceItemsWaiting(walk.items);  // parts still waiting for the rest of their message
  return 0;
}
