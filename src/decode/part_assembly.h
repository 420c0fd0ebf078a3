// The reassembly of multi-part records (types 21 and 22): one step per part,
// shared by the trace decoder's SIG and EVENT lines and by vorn-decode's
// export and call summary, so both join the same parts into the same bytes.
#pragma once

#include <cstdint>

#include "common/byte_view.h"

constexpr uint32_t kPartAssemblyCapacity = 1004;

struct PartAssembly {
  uint16_t previousCodeWord = 0;
  uint16_t length = 0;     // bytes kept
  uint32_t announced = 0;  // bytes the parts announced
  uint32_t parts = 0;      // entries in the assembly
  // Part bytes were dropped: beyond the buffer's capacity, or announced by a
  // part but missing from its entry.
  bool bytesLost = false;
  uint8_t buffer[kPartAssemblyCapacity] = {};
};

enum PartOutcome : uint8_t {
  kPartStray,     // a continuation that does not follow the assembly: dropped with it
  kPartWaiting,   // kept; more parts follow
  kPartComplete,  // the record is complete
};

struct AssembledPart {
  PartOutcome outcome = kPartStray;
  uint16_t codeWord = 0;      // of the part
  uint16_t kind = 0;          // word 1 of the part: the completed record's kind
  uint32_t partsDropped = 0;  // parts of an earlier assembly this part dropped
  // kPartComplete: the assembled bytes (valid until the next part), the
  // bytes announced and the number of parts joined.
  ByteView assembled;
  bool bytesLost = false;
  uint32_t announced = 0;
  uint32_t parts = 0;
};

// What adding a part record would do, found without adding it.
struct PartStep {
  PartOutcome outcome = kPartStray;
  bool restarts = false;  // the parts before it are dropped first
  // It changes what the assembly completes: adds bytes to the buffer, or is
  // the first to lose some. Once the buffer is full and bytes are lost, more
  // parts change nothing but the counts, so at most kPartAssemblyCapacity + 1
  // parts of a message change it.
  bool changes = false;
};

void ResetPartAssembly(PartAssembly& a);

// How the part record `entry` would join the assembly.
PartStep PeekPart(const PartAssembly& a, ByteView entry);

// Adds the part record `entry` to the assembly.
AssembledPart AssemblePart(PartAssembly& a, ByteView entry);
