// Dedicated argument decoders of the QSIG advice-of-charge and
// common-information operations. Each checks the argument's shape first; a
// shape that does not match is not shown at all.
#pragma once

#include <cstdint>

#include "common/text_out.h"
#include "facility/ber_element.h"

struct CurrencyAmountRecord {
  uint32_t amount = 0;     // 0 to 0xFFFFFF
  uint8_t multiplier = 0;  // index into the multiplier names, 0 to 6
};

constexpr uint32_t kFeatureOctets = 8;

struct CmnRecord {
  bool hasFeatureIdentifier = false;
  BerCursor featureIdentifier;
  uint8_t featureCount = 0;
  uint8_t featureOctets[kFeatureOctets] = {};
};

// 0 on success, otherwise the number of the check that failed.
int DecodeCurrencyAmount(const BerCursor& argument, CurrencyAmountRecord* record);
int DecodeCmnArgument(const BerCursor& argument, CmnRecord* record);

// Converts a primitive BIT STRING into at most `capacity` octets that, read
// as one big-endian number, have bit k set when named bit k is set.
int DecodeBitString(const BerCursor& element, uint8_t* octets, uint32_t capacity, uint8_t* count);

const char* MultiplierName(uint32_t multiplier);

// The lines of a decoded argument (the argument's depth + 1 for its details).
void PrintCurrencyAmount(TextOut& out, const BerCursor& argument, const CurrencyAmountRecord& record);
void PrintCmnArgument(TextOut& out, const BerCursor& argument, const CmnRecord& record);
