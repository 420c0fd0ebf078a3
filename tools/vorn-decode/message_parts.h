// The part records (types 21 and 22) of the message or event being
// assembled, kept as they came, so that a completing part chosen by the
// filters can be written with the parts it was assembled from (-w): read
// back, the capture decodes to the same message. Only parts that change the
// assembly are kept, so the room is bounded by the assembly's own limit.
#pragma once

#include <cstdint>

#include "common/byte_view.h"
#include "decode/part_assembly.h"

struct KeptPart {
  uint32_t controller;
  uint64_t nanoseconds;
  ByteView entry;
};

void ResetMessageParts();

// Before the decoder sees the entry (before: its assembly then). Keeps a part
// that waits for more; drops the kept parts the entry drops from the
// assembly. Returns whether entry completes an assembly: the kept parts are
// then its earlier ones, until DropMessageParts.
bool NoteMessagePart(const PartAssembly& before, uint32_t controller, uint64_t nanoseconds, ByteView entry);

uint32_t MessagePartsKept();
KeptPart MessagePartAt(uint32_t i);
void DropMessageParts();
