// The -o/-i number list against the remote number of a connected call.
#pragma once

#include "management/listing.h"

// The last `length` digits of a number of `numberLength` digits against
// `digits`, as strncmp compares (the number has at least `length` digits).
int CompareNumberTail(const char* number, uint32_t numberLength, const char* digits, uint32_t length);

// True when a record of traceSettings.traceNumbers applies to the call's
// direction and its range holds the call's remote number, compared by its
// last digits.
bool MatchTraceNumbers(const CallInfo& call);
