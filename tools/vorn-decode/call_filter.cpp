/*
 * Turns the text of the call filter options into a CallFilter and tests call records against it.
 * Each parser checks its value first and writes to the filter only once it is accepted, so a
 * refused value leaves the filter as it was. Conditions carry a flag beside their value because
 * zero is a valid controller, reference or cause, and CallMatches reads a value only when its flag
 * is set.
 */
#include "call_filter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "decode_errors.h"
#include "management/trace_number_match.h"

namespace {

// A whole unsigned number of the base, at most max; false otherwise.
bool ParseUnsigned(const char* text, size_t length, int base, unsigned long max, unsigned long* out) {
  // Ten characters are enough for 4294967295, and with the terminator they fit the 12 bytes of
  // digits.
  if (length == 0 || length > 10) return false;
  char digits[12];
  std::memcpy(digits, text, length);
  digits[length] = 0;
  char* end = nullptr;
  // strtoul itself accepts a sign or a leading blank and would turn -1 into a huge value.
  if (digits[0] == '-' || digits[0] == '+' || digits[0] == ' ') return false;
  unsigned long value = strtoul(digits, &end, base);
  // A stop before the terminator means a character that is no digit of the base, as in 12x.
  if (*end != 0 || value > max) return false;
  *out = value;
  return true;
}

// The length check comes first: a number of 3 digits cannot end with 5.
bool NumberEndsWith(const NumberFact& number, const CallFilter& f) {
  return number.present && number.length >= f.numberLength &&
         CompareNumberTail(number.digits, number.length, f.number, f.numberLength) == 0;
}

}  // namespace

// 1:8a3f:in gives controller 1, reference 0x8a3f and a remote origin; without the second colon the
// origin stays unknown and either direction matches.
int ParseCallFilterCall(CallFilter& f, const char* value) {
  const char* colon = std::strchr(value, ':');
  unsigned long controller = 0, reference = 0;
  bool ok = colon && ParseUnsigned(value, static_cast<size_t>(colon - value), 10, 0xFFFFFFFFul, &controller);
  const char* cr = colon ? colon + 1 : "";
  const char* second = std::strchr(cr, ':');
  size_t crLength = second ? static_cast<size_t>(second - cr) : std::strlen(cr);
  ok = ok && ParseUnsigned(cr, crLength, 16, 0xFFFF, &reference);
  CallOrigin origin = kOriginUnknown;
  if (ok && second) {
    if (std::strcmp(second + 1, "in") == 0)
      origin = kOriginRemote;
    else if (std::strcmp(second + 1, "out") == 0)
      origin = kOriginLocal;
    else
      ok = false;
  }
  if (!ok) {
    return DecodeFault("--call %s: give CTRL:CR[:in|out], the call reference in hex as --calls shows it\n",
            value);
  }
  f.any = f.byCall = true;
  f.callController = static_cast<uint32_t>(controller);
  f.callReference = static_cast<uint16_t>(reference);
  f.callOrigin = origin;
  return 0;
}

int ParseCallFilterNumber(CallFilter& f, const char* value) {
  size_t n = std::strlen(value);
  if (n == 0 || n > kFilterDigitsMax) {
    return DecodeFault("--number %s: give 1 to %u digits\n", value, kFilterDigitsMax);
  }
  f.any = f.byNumber = true;
  f.numberLength = static_cast<uint8_t>(n);
  // n + 1 copies the terminator too, so 32 digits fill the 33 bytes exactly.
  std::memcpy(f.number, value, n + 1);
  return 0;
}

int ParseCallFilterCause(CallFilter& f, const char* value) {
  unsigned long cause;
  if (!ParseUnsigned(value, std::strlen(value), 10, 127, &cause)) {
    return DecodeFault("--cause %s: give a cause value from 0 to 127\n", value);
  }
  f.any = f.byCause = true;
  f.cause = static_cast<uint8_t>(cause);
  return 0;
}

int ParseCallFilterController(CallFilter& f, const char* value) {
  unsigned long controller;
  if (!ParseUnsigned(value, std::strlen(value), 10, 0xFFFFFFFFul, &controller)) {
    return DecodeFault("--ctrl %s: give a controller number\n", value);
  }
  f.any = f.byController = true;
  f.controller = static_cast<uint32_t>(controller);
  return 0;
}

int ParseCallFilterContext(CallFilter& f, const char* value) {
  unsigned long n;
  if (!ParseUnsigned(value, std::strlen(value), 10, kContextMax, &n)) {
    return DecodeFault("--context %s: give a number of entries from 0 to %u\n", value, kContextMax);
  }
  // any stays unset, since the context alone excludes no call.
  f.context = static_cast<uint32_t>(n);
  return 0;
}

bool CallMatches(const CallFilter& f, const CallRecord& call) {
  if (f.byCall) {
    if (call.controller != f.callController || call.callReference != f.callReference) return false;
    if (f.callOrigin != kOriginUnknown && call.origin != f.callOrigin) return false;
  }
  if (f.failed && ResultOf(call) != kCallFailed) return false;
  // One matching party is enough; the call is refused when neither number ends with the digits.
  if (f.byNumber && !NumberEndsWith(call.calling, f) && !NumberEndsWith(call.called, f)) return false;
  // A call without a cause is refused even for --cause 0.
  if (f.byCause && (!call.hasCause || call.causeValue != f.cause)) return false;
  if (f.byController && call.controller != f.controller) return false;
  return true;
}
