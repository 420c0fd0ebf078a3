// Error traces: the decision that a fax or modem call failed, and the lines
// that frame the entries a history prints because of it.
#pragma once

#include <cstdint>

#include "management/listing.h"

// Starts an error trace, or moves the end of the running one to the newest
// entry: everything the history holds now is printed as it is pushed out.
void BeginErrorTrace(uint32_t row);

// The outcomes that count as errors.
bool FaxReasonIsError(uint8_t reason);
bool ModemReasonIsError(uint8_t reason);
bool ModemConnectionIsError(uint8_t norm, uint16_t options);

// The begin or end line of the row's error trace, with the session's handle.
void PrintErrorTraceLine(uint32_t row, bool begin);
