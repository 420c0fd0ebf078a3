#include "capture_walk.h"

#include <cstdio>
#include <cstring>

#include "output/capture_file.h"
#include "output/capture_reader.h"

namespace {

constexpr uint8_t kFrameSent = 3;
constexpr uint8_t kFrameReceived = 4;
constexpr uint8_t kSignallingPart = 21;
constexpr uint8_t kEventPart = 22;
constexpr uint32_t kAssemblyCapacity = 1004;

// The reassembly of signalling and event parts, with the rules of the SIG
// line: a continuation belongs only to the assembly it follows, a part that
// opens a new sequence drops what was waiting, and a part of kind 0 waits for
// more.
struct PartAssembly {
  uint16_t previousCodeWord = 0;
  uint32_t length = 0;     // bytes kept
  uint32_t announced = 0;  // bytes the parts announced
  uint32_t parts = 0;      // entries in the assembly
  uint8_t buffer[kAssemblyCapacity];
};

struct Walk {
  PartAssembly assembly;
  WalkVisitor visit = nullptr;
  void* context = nullptr;
  WalkCounts* counts = nullptr;
};

CaptureReader reader;  // large: kept out of the stack
Walk walk;

void DropAssembly(Walk& w) {
  w.counts->leftOut += w.assembly.parts;
  w.assembly.length = 0;
  w.assembly.announced = 0;
  w.assembly.parts = 0;
}

bool IsDecodedKind(uint16_t kind) { return kind == 0 || kind == 16 || kind == 19 || kind == 32; }

WalkedDirection DirectionOfKind(uint16_t kind) {
  if (kind == 16 || kind == 19) return kDirectionReceived;
  if (kind == 32) return kDirectionSent;
  return kDirectionUnknown;
}

int AssemblePart(Walk& w, WalkedItem& item, ByteView entry) {
  PartAssembly& a = w.assembly;
  uint16_t codeWord = U16LEOr(entry, 6);
  uint16_t kind = U16LEOr(entry, 8);
  uint16_t count = U16LEOr(entry, 10);

  if (codeWord & 0x0100) {
    if (codeWord != (a.previousCodeWord | 0x0100)) {
      DropAssembly(w);
      w.counts->leftOut += 1;
      a.previousCodeWord = codeWord & 0xFF;
      return 0;
    }
  } else if (codeWord >= 0x0200) {
    DropAssembly(w);
  }

  ByteView part = SubView(entry, 12, count);
  a.length += CopyBytes(part, 0, a.buffer + a.length, kAssemblyCapacity - a.length);
  a.announced += count;
  a.parts += 1;
  a.previousCodeWord = codeWord;
  if (kind == 0) return 0;

  ByteView assembled = MakeByteView(a.buffer, a.length);
  uint16_t signallingKind = U16LEOr(assembled, 0);
  int status = 0;
  if ((codeWord & 0xFF) == kSignallingPart && (kind & 0xFF) == 1 && IsDecodedKind(signallingKind)) {
    item.kind = kWalkedMessage;
    item.direction = DirectionOfKind(signallingKind);
    item.signallingKind = signallingKind;
    item.bytes = SubView(assembled, 4, a.length);
    item.announcedLength = a.announced > 4 ? a.announced - 4 : 0;
    if (item.announcedLength < item.bytes.size) item.announcedLength = item.bytes.size;
    w.counts->messages += 1;
    a.parts = 0;
    status = w.visit(item, w.context);
  }
  DropAssembly(w);
  return status;
}

int WalkEntry(Walk& w, WalkedItem& item, ByteView entry) {
  w.counts->entries += 1;
  item.timeStamp = U32LEOr(entry, 0);
  uint8_t recordType = U8Or(entry, 6);
  if (recordType == kFrameSent || recordType == kFrameReceived) {
    uint16_t count = U16LEOr(entry, 8);
    item.kind = kWalkedFrame;
    item.direction = recordType == kFrameSent ? kDirectionSent : kDirectionReceived;
    item.signallingKind = 0;
    item.bytes = SubView(entry, 10, count);
    item.announcedLength = count;
    w.counts->frames += 1;
    return w.visit(item, w.context);
  }
  if (recordType == kSignallingPart || recordType == kEventPart) return AssemblePart(w, item, entry);
  w.counts->leftOut += 1;
  return 0;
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

int WalkCaptureFiles(int argc, char** argv, WalkVisitor visit, void* context, WalkCounts* counts) {
  walk.assembly.previousCodeWord = 0;
  walk.assembly.length = 0;
  walk.assembly.announced = 0;
  walk.assembly.parts = 0;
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
  counts->leftOut += walk.assembly.parts;  // parts still waiting for the rest of their message
  return 0;
}
