// The trace decoder's part records (types 21 and 22): both share the one
// assembly, across adapters and entries.
#pragma once

#include <cstdint>

#include "common/byte_view.h"
#include "common/text_out.h"
#include "decode/part_assembly.h"

extern PartAssembly sigAssembly;

void ResetSigAssembly();

// One part record (type 21 or 22): appends its bytes and prints "MORE" or the
// completed message or event.
void DecodeAssemblyPart(TextOut& out, ByteView entry);
