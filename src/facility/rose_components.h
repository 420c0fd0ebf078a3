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

// The cursor is on an Invoke; afterwards it is where the result says.
int DecodeInvokeHeader(TextOut& out, BerCursor& cursor, uint8_t profile, OperationCode* code);
// The cursor is on a ReturnResult (with profile and code), ReturnError or
// Reject (code may be nullptr).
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
