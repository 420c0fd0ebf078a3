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
  uint32_t arc[kObjectIdentifierMaxArcs];  // the first `count` are set
  uint32_t count = 0;
};

// Collects at most 20 arcs; a continuation unfinished at the end is dropped.
void CollectObjectIdentifierArcs(ByteView contents, ObjectIdentifierArcs* arcs);

// What an operation value says, read without printing.
struct OperationValue {
  OperationForm form = kFormNone;      // kFormNone: neither an identifier nor a local value
  bool recognised = false;             // a rule recognised the operation: `code` holds it
  OperationCode code = 0;
  bool announced = false;              // identifiers: a rule named the family
  const char* protocolText = nullptr;  // the protocol type line, or nullptr
  bool showArcs = false;               // identifiers: the "OI" line of the arcs
  ObjectIdentifierArcs oid;
  uint32_t depth = 0;                  // of the value's element
};

// Reads the value under the cursor, then moves the cursor to the next
// element if there is one. Returns one of the kOperation results.
int ReadOperationValue(BerCursor& cursor, uint8_t profile, OperationValue* value);

// The identifier and protocol type lines of a value read before.
void PrintOperationValue(TextOut& out, const OperationValue& value);

// Reads and prints the value under the cursor; *code is set for
// kOperationFollowed, kOperationOidLast and kOperationLocalLast.
int DecodeOperationValue(TextOut& out, BerCursor& cursor, uint8_t profile, OperationCode* code);
