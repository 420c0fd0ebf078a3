// Headers of the remote-operations components (invoke identifier, linked
// identifier, operation value) and the network facility extension.
#pragma once

#include <cstdint>

#include "common/text_out.h"
#include "facility/ber_element.h"
#include "facility/operation_value.h"
#include "facility/rose_codes.h"

// Results of the header decoders besides those of DecodeOperationValue.
constexpr int kHeaderNoChild = 1;            // the component has no first child
constexpr int kHeaderNoOperation = 3;        // Invoke: nothing after the linked identifier;
                                             // ReturnResult: no result SEQUENCE
constexpr int kHeaderEmptyResult = 4;        // ReturnResult: the SEQUENCE has no first child
constexpr int kHeaderInvokeIdOnly = 11;      // nothing follows the invoke identifier

// The header of an Invoke, ReturnResult, ReturnError or Reject, read without printing.
struct RoseHeader {
  uint32_t depth = 0;          // of the component's elements
  bool noInvokeId = false;     // Invoke: the first element is no invoke identifier
  bool hasInvokeId = false;
  uint32_t invokeId = 0;       // 0 for a Reject's NULL
  bool hasLinkedId = false;    // shown only with fewer than 5 content octets
  uint32_t linkedId = 0;
  bool hasOperation = false;   // Invoke and ReturnResult: an operation value was read
  OperationValue operation;
};

// The cursor is on an Invoke; afterwards it is where the result says.
int ReadInvokeHeader(BerCursor& cursor, uint8_t profile, RoseHeader* header);
// The cursor is on a ReturnResult (whose operation is read under the
// profile), a ReturnError or a Reject.
int ReadResultHeader(BerCursor& cursor, uint8_t profile, RoseHeader* header);
// The invoke identifier, linked identifier and operation value lines.
void PrintRoseHeader(TextOut& out, const RoseHeader& header);

// Read, then print. *code is set where the operation was recognised (code may
// be nullptr for a ReturnError or Reject).
int DecodeInvokeHeader(TextOut& out, BerCursor& cursor, uint8_t profile, OperationCode* code);
int DecodeResultHeader(TextOut& out, BerCursor& cursor, uint8_t profile, OperationCode* code);

struct NfeRecord {
  BerCursor nfe;
  BerCursor sourceEntity;
  uint8_t sourceEntityValue = 0;
  bool hasSourceEntityAddress = false;
  BerCursor sourceEntityAddress;
  BerCursor destinationEntity;
  uint8_t destinationEntityValue = 0;
  bool hasDestinationEntityAddress = false;
  BerCursor destinationEntityAddress;
};

// 0 when the NFE component under the cursor has the expected children.
int DecodeNfe(const BerCursor& cursor, NfeRecord* record);
