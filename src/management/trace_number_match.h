// The -o/-i number list against the remote number of a connected call.
#pragma once

#include "management/listing.h"

// True when a record of traceSettings.traceNumbers applies to the call's
// direction and its range holds the call's remote number, compared by its
// last digits.
bool MatchTraceNumbers(const CallInfo& call);
