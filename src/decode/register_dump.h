// The two halves of an adapter register dump (record type 50): the first is
// kept until the second arrives and prints both.
#pragma once

#include <cstdint>

#include "common/byte_view.h"
#include "common/text_out.h"

constexpr uint32_t kRegisterDumpWords = 20;

struct RegisterDumpStore {
  uint32_t firstHalf[kRegisterDumpWords] = {};
  uint32_t secondHalf[kRegisterDumpWords] = {};
};

extern RegisterDumpStore registerDumpStore;

void ResetRegisterDump();

// One half record. Words past the entry's bytes are stored as 0.
void DecodeRegisterDumpHalf(TextOut& out, ByteView entry);
