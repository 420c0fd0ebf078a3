/*
 * Keeps copies of the parts a message is being assembled from, until the assembly completes or is
 * dropped. NoteMessagePart decides from a peek at the assembly; the text and the written mark are
 * then added to the newest slot, so those calls must follow a kPartKept directly.
 */
#include "message_parts.h"

#include <cstring>

#include "common/record_types.h"
#include "decode/trace_entry.h"

namespace {

// A part that changes the assembly adds a byte at least, but the one that
// first loses some.
constexpr uint32_t kKeptPartsMax = kPartAssemblyCapacity + 1;

struct KeptSlot {
  uint32_t controller;
  uint64_t nanoseconds;
  uint32_t start;
  uint32_t length;
  uint32_t textLength;
  bool written;
};
KeptSlot kept[kKeptPartsMax];
uint32_t keptCount = 0;
// Sized for the longest entry in every slot, so the slot count is the one limit that needs
// checking.
uint8_t keptBytes[kKeptPartsMax * kMaxEntrySpan];
uint32_t keptLength = 0;
char keptTexts[kKeptPartsMax][kKeptPartTextMax];

}  // namespace

void ResetMessageParts() { DropMessageParts(); }

void DropMessageParts() {
  keptCount = 0;
  keptLength = 0;
}

MessagePartNote NoteMessagePart(const PartAssembly& before, uint32_t controller, uint64_t nanoseconds,
                                ByteView entry) {
  uint8_t type = U8Or(entry, kEntryRecordType);
  if (type != kRecordSignallingPart && type != kRecordEventPart) return kPartNotKept;
  PartStep step = PeekPart(before, entry);
  // Comes before the part is kept: one that restarts the assembly must become the first of a new
  // set.
  if (step.outcome == kPartStray || step.restarts) DropMessageParts();
  // The completing part is not stored; its caller still has it and writes it after the kept ones.
  if (step.outcome == kPartComplete) return kPartCompleting;
  if (step.outcome != kPartWaiting || !step.changes || keptCount >= kKeptPartsMax) return kPartNotKept;
  uint32_t n = CopyBytes(entry, 0, keptBytes + keptLength, kMaxEntrySpan);
  kept[keptCount++] = KeptSlot{controller, nanoseconds, keptLength, n, 0, false};
  keptLength += n;
  return kPartKept;
}

void KeepMessagePartText(const char* text, uint32_t length) {
  if (!keptCount) return;
  uint32_t n = length < kKeptPartTextMax ? length : kKeptPartTextMax;
  std::memcpy(keptTexts[keptCount - 1], text, n);
  kept[keptCount - 1].textLength = n;
}

void MessagePartWritten() {
  if (keptCount) kept[keptCount - 1].written = true;
}

uint32_t MessagePartsKept() { return keptCount; }

// i must be below MessagePartsKept(). The views point into the static buffers and hold until the
// parts are dropped and others kept.
KeptPart MessagePartAt(uint32_t i) {
  const KeptSlot& s = kept[i];
  return KeptPart{s.controller, s.nanoseconds, MakeByteView(keptBytes + s.start, s.length),
                  MakeByteView(reinterpret_cast<const uint8_t*>(keptTexts[i]), s.textLength), s.written};
}
