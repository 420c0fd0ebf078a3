/*
 * Joins the parts of a multi-part record in a fixed buffer. PeekPart decides from the code word
 * whether a part is stray, continues or restarts the assembly, without changing it; AssemblePart
 * asks it first and then acts on the answer. The previous code word links a continuation to its
 * predecessor.
 */
#include "decode/part_assembly.h"

#include "common/record_types.h"

namespace {

// Returns the number of parts dropped.
uint32_t Restart(PartAssembly& a) {
  uint32_t dropped = a.parts;
  a.length = 0;
  a.announced = 0;
  a.parts = 0;
  a.bytesLost = false;
  return dropped;
}

}  // namespace

void ResetPartAssembly(PartAssembly& a) {
  a.previousCodeWord = 0;
  Restart(a);
}

PartStep PeekPart(const PartAssembly& a, ByteView entry) {
  PartStep step;
  uint16_t codeWord = U16LEOr(entry, kEntryRecordType);
  if (codeWord & kPartContinuation) {
    // A continuation belongs only to the assembly it follows.
    if (codeWord != (a.previousCodeWord | kPartContinuation)) return step;
  } else if (codeWord >= CodeWord(0, 2)) {
    // A first part with a qualifier other than 0 opens a new sequence.
    step.restarts = true;
  }
  step.outcome = U16LEOr(entry, kEntryWord1) == kPartKindMore ? kPartWaiting : kPartComplete;
  // The assembly is const here, so a restart is only reckoned with: length and loss count as
  // already cleared.
  uint32_t length = step.restarts ? 0 : a.length;
  bool lost = step.restarts ? false : a.bytesLost;
  uint16_t count = U16LEOr(entry, kEntryWord2);
  uint32_t present = SubView(entry, kEntryWord3, count).size;
  uint32_t room = kPartAssemblyCapacity - length;
  bool adds = present != 0 && room != 0;
  // With 1000 bytes kept and 10 present, 4 fit and the rest is lost, which is a change; the next
  // part finds no room and loss already noted, so it changes nothing.
  bool loses = present < count || present > room;
  step.changes = adds || (loses && !lost);
  return step;
}

AssembledPart AssemblePart(PartAssembly& a, ByteView entry) {
  AssembledPart result;
  uint16_t codeWord = U16LEOr(entry, kEntryRecordType);
  uint16_t count = U16LEOr(entry, kEntryWord2);
  result.codeWord = codeWord;
  result.kind = U16LEOr(entry, kEntryWord1);

  PartStep step = PeekPart(a, entry);
  if (step.outcome == kPartStray) {
    result.outcome = kPartStray;
    result.partsDropped = Restart(a);
    a.previousCodeWord = codeWord & 0xFF;
    return result;
  }
  if (step.restarts) result.partsDropped = Restart(a);

  ByteView part = SubView(entry, kEntryWord3, count);
  if (part.size < count) a.bytesLost = true;
  uint32_t kept = CopyBytes(part, 0, a.buffer + a.length, kPartAssemblyCapacity - a.length);
  if (kept < part.size) a.bytesLost = true;
  a.length = static_cast<uint16_t>(a.length + kept);
  // Counts the full announced size, lost bytes included, so it can exceed length.
  a.announced += count;
  a.parts += 1;
  a.previousCodeWord = codeWord;
  if (result.kind == kPartKindMore) {
    result.outcome = kPartWaiting;
    return result;
  }

  result.outcome = kPartComplete;
  // The view must be taken before Restart sets the length to 0.
  result.assembled = MakeByteView(a.buffer, a.length);
  result.bytesLost = a.bytesLost;
  result.announced = a.announced;
  result.parts = a.parts;
  Restart(a);  // the bytes stay in the buffer until the next part
  return result;
}
