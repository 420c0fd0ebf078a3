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
  ByteView text;  // VORN's text of the entry, when given (KeepMessagePartText)
  bool written;   // chosen itself and written already
};

enum MessagePartNote : uint8_t {
  kPartNotKept,     // no part, or a part the assembly drops or does not need
  kPartKept,        // kept: it waits for more parts
  kPartCompleting,  // it completes the assembly: the kept parts are its earlier ones
};

void ResetMessageParts();

// Before the decoder sees the entry (before: its assembly then). Keeps a part
// that waits for more; drops the kept parts the entry drops from the
// assembly. On kPartCompleting the kept parts stay until DropMessageParts.
MessagePartNote NoteMessagePart(const PartAssembly& before, uint32_t controller, uint64_t nanoseconds,
                                ByteView entry);
// The text of the part just kept (up to kKeptPartTextMax bytes of it).
constexpr uint32_t kKeptPartTextMax = 512;
void KeepMessagePartText(const char* text, uint32_t length);
// The part just kept was chosen itself and written: it is not written again.
void MessagePartWritten();

uint32_t MessagePartsKept();
KeptPart MessagePartAt(uint32_t i);
void DropMessageParts();
