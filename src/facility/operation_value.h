// The operation value of an Invoke or ReturnResult: a local value or an
// object identifier, turned into an OperationCode by the protocol profile and
// the identifier's arcs.
#pragma once

#include <cstdint>

#include "common/text_out.h"
#include "facility/ber_element.h"
#include "facility/operation_catalogue.h"
#include "facility/rose_codes.h"

// Results of DecodeOperationValue (and of the header decoders built on it).
constexpr int kOperationFollowed = 0;         // recognised, the cursor is on the next element
constexpr int kOperationUnknownFollowed = 10; // not recognised, the cursor is on the next element
constexpr int kOperationOidLast = 12;         // recognised object identifier, nothing follows
constexpr int kOperationLocalLast = 13;       // recognised local value, nothing follows
constexpr int kOperationUnknownLast = 14;     // not recognised, nothing follows
constexpr int kOperationInvalid = -1;         // neither an object identifier nor a local value

constexpr uint32_t kObjectIdentifierMaxArcs = 20;
constexpr uint32_t kObjectIdentifierLineMax = 79;  // characters, indent included

struct ObjectIdentifierArcs {
  uint32_t arc[kObjectIdentifierMaxArcs];
  uint32_t count;
};

// Collects at most 20 arcs; a continuation unfinished at the end is dropped.
void CollectObjectIdentifierArcs(ByteView contents, ObjectIdentifierArcs* arcs);

// Writes the identifier or protocol type lines and decodes the value under
// the cursor; *code is set for kOperationFollowed, kOperationOidLast and
// kOperationLocalLast.
int DecodeOperationValue(TextOut& out, BerCursor& cursor, uint8_t profile, OperationCode* code);
