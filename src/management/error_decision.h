// The decision that a fax or modem call failed, from the facts of a listing.
#pragma once

#include <cstdint>

#include "management/listing.h"

// The outcomes that count as errors.
bool FaxReasonIsError(uint8_t reason);
bool ModemReasonIsError(uint8_t reason);
bool ModemConnectionIsError(uint8_t norm, uint16_t options);

// After every listing: the fax test, then the modem test; each failed call
// begins an error trace in the row's history.
void RunErrorTraceTests(uint32_t row, const ListingFacts& facts);
