#include "management/error_decision.h"

#include "management/adapter_session.h"
#include "output/error_trace.h"

namespace {

// The fax disconnect reasons that are not errors; every other one is.
constexpr uint8_t kFaxNormalReasons[] = {0, 1, 19};

// Modem disconnect reasons 0 to 11: true for those that are errors. Every
// reason above 11 is one too.
constexpr bool kModemReasonError[] = {
    false, false, false, true,  // 0, 1, 2 normal; 3 error
    false, true,  true,  true,  // 4 normal; 5, 6, 7 error
    false, true,  true,  true,  // 8 normal; 9, 10, 11 error
};
constexpr uint32_t kModemReasonsKnown = sizeof kModemReasonError / sizeof kModemReasonError[0];

// A modem connection with one of these norms counts as failed unless its
// options hold one of these bits.
constexpr uint8_t kModemNormsChecked[] = {6, 12, 19, 20};
constexpr uint16_t kModemOptionsProtected = 0x0FE4;

template <typename T, uint32_t N>
bool InTable(const T (&table)[N], T value) {
  for (T entry : table)
    if (entry == value) return true;
  return false;
}

bool HasHistory(uint32_t row) { return sessions[row].history.buffer != nullptr; }

}  // namespace

bool FaxReasonIsError(uint8_t reason) { return !InTable(kFaxNormalReasons, reason); }

bool ModemReasonIsError(uint8_t reason) { return reason >= kModemReasonsKnown || kModemReasonError[reason]; }

bool ModemConnectionIsError(uint8_t norm, uint16_t options) {
  return InTable(kModemNormsChecked, norm) && (options & kModemOptionsProtected) == 0;
}

void RunErrorTraceTests(uint32_t row, const ListingFacts& facts) {
  if (facts.faxEnded && HasHistory(row) && FaxReasonIsError(facts.faxReason)) BeginErrorTrace(sessions[row].history, row);
  if ((facts.modemEnded || facts.modemConnected) && HasHistory(row) &&
      ((facts.modemEnded && ModemReasonIsError(facts.modemReason)) ||
       (facts.modemConnected && ModemConnectionIsError(facts.modemNorm, facts.modemOptions))))
    BeginErrorTrace(sessions[row].history, row);
}
