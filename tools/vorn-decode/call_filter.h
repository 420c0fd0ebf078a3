// Which calls vorn-decode's filters ask for: --call CTRL:CR[:in|out],
// --failed, --number DIGITS, --cause N, --ctrl N, all of those given at once.
#pragma once

#include <cstdint>

#include "calls/call_table.h"

constexpr uint32_t kFilterDigitsMax = 32;
constexpr uint32_t kContextMax = 1000;

struct CallFilter {
  bool any = false;  // some filter is given
  bool byCall = false;
  uint32_t callController = 0;
  uint16_t callReference = 0;
  CallOrigin callOrigin = kOriginUnknown;  // unknown: either
  bool failed = false;
  bool byNumber = false;
  uint8_t numberLength = 0;
  char number[kFilterDigitsMax + 1] = {};
  bool byCause = false;
  uint8_t cause = 0;
  bool byController = false;
  uint32_t controller = 0;
  uint32_t context = 0;  // --context N: entries of the same controller around each
};

// The option values; each returns 0, or 1 after printing why it is refused.
int ParseCallFilterCall(CallFilter& f, const char* value);
int ParseCallFilterNumber(CallFilter& f, const char* value);
int ParseCallFilterCause(CallFilter& f, const char* value);
int ParseCallFilterController(CallFilter& f, const char* value);
int ParseCallFilterContext(CallFilter& f, const char* value);

// True when the call passes every filter given. The number matches the
// calling or the called number by its last digits, as -o and -i match.
bool CallMatches(const CallFilter& f, const CallRecord& call);
