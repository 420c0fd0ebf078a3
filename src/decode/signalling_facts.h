// The facts of one Q.931-family signalling message that tools built on the
// trace need: message type, call reference, cause, channel, numbers and the
// supplementary-service operations of its Facility elements. The message is
// read with the same rules as the decoder that prints it (header layout,
// codeset shifts, cause positions per discriminator), so the facts agree with
// the printed text.
#pragma once

#include <cstdint>

#include "common/byte_view.h"
#include "facility/operation_catalogue.h"
#include "q931/cause_reader.h"
#include "q931/cause_texts.h"
#include "q931/channel_reader.h"
#include "q931/q931_codes.h"

constexpr uint32_t kFactsNumberMax = 32;      // digits kept of a number
constexpr uint32_t kFactsOperationsMax = 8;   // facility components kept per message

// One party number: the digits after the octets of type, plan, presentation
// and screening, as they stand (at most kFactsNumberMax of them).
struct NumberFact {
  bool present = false;
  uint8_t length = 0;
  uint8_t type = 0;  // type of number and numbering plan, where octet 3 is present
  uint8_t plan = 0;
  char digits[kFactsNumberMax + 1] = {};
};

// One ROSE component of a Facility element.
struct FacilityComponentFact {
  uint8_t tag = 0;                // kTagInvoke, kTagReturnResult, kTagReturnError or kTagReject
  bool hasOperation = false;      // a recognised operation value
  OperationCode operation = 0;
};

struct SignallingFacts {
  bool complete = false;          // discriminator, call reference and message type are all present
  uint8_t discriminator = 0;
  uint8_t callReferenceLength = 0;  // octet 1 as it stands
  uint16_t callReference = 0;     // the value without the flag (0 for lengths other than 1 and 2)
  bool callReferenceFlag = false; // bit 7 of the first call-reference octet
  uint8_t messageType = 0;

  bool hasCause = false;          // the first Cause element with a value
  uint8_t causeValue = 0;         // 7 bits
  uint8_t causeLocation = 0;      // where the Q.931 layout has one
  ChannelField channel;           // the first Channel Id element
  NumberFact calling;             // the first Calling Party Number
  NumberFact called;              // the first Called Party Number

  bool hasCallState = false;      // the first Call state element
  uint8_t callState = 0;          // its 6-bit state value
  bool inBandProgress = false;    // a Progress indicator says in-band information is or may be available (8, 1)
  bool hasRestartClass = false;   // the first Restart indicator
  uint8_t restartClass = 0;       // its 3-bit class
  // The codeset-0 elements of variable length as the walk met them, by
  // identifier (bit n of word n / 64): present, met more than once, and the
  // first one met after an element of a higher identifier (0: none).
  uint64_t elementsPresent[2] = {};
  uint64_t elementsRepeated[2] = {};
  uint8_t firstOutOfOrder = 0;

  uint8_t componentCount = 0;
  bool componentsDropped = false; // more components than kFactsOperationsMax
  FacilityComponentFact component[kFactsOperationsMax];
};

inline bool FactsHaveElement(const uint64_t (&mask)[2], uint8_t identifier) {
  return identifier < 128 && (mask[identifier >> 6] >> (identifier & 63) & 1u) != 0;
}

// Reads `message` (from the protocol discriminator on) into *facts; without
// withFacility the Facility elements are not read (no components).
void ExtractSignallingFacts(ByteView message, SignallingFacts* facts, bool withFacility = true);
