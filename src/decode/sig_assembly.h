// Reassembly of multi-part signalling messages (record type 21) and event
// records (type 22). Both share the one assembly, across adapters and entries.
#pragma once

#include <cstdint>

#include "common/byte_view.h"
#include "common/text_out.h"

constexpr uint32_t kSigAssemblyCapacity = 1004;

struct SigAssembly {
  uint16_t previousCodeWord = 0;
  uint16_t length = 0;
  // Part bytes were dropped: beyond the buffer's capacity, or announced by a
  // part but missing from its entry. The completed record then ends with " cont".
  bool bytesLost = false;
  uint8_t buffer[kSigAssemblyCapacity] = {};
};

extern SigAssembly sigAssembly;

void ResetSigAssembly();

// One part record (type 21 or 22): appends its bytes and prints "MORE" or the
// completed message or event.
void DecodeAssemblyPart(TextOut& out, ByteView entry);
