// Which fax and modem outcomes start an error trace.
#include <gtest/gtest.h>

#include "history_support.h"
#include "management/error_decision.h"

namespace {

// One row of the outcome table. The error flag is checked twice: it decides whether a begin line
// is expected in the trace, and whether the history's mark must have left its resting value.
struct Outcome {
  const char* name;
  ListingFacts facts;
  bool error;
};

// Value-initialising the facts leaves the modem flags false, so the fax reason alone decides the
// result.
ListingFacts Fax(uint8_t reason) {
  ListingFacts f{};
  f.faxEnded = true;
  f.faxReason = reason;
  return f;
}
ListingFacts ModemEnded(uint8_t reason) {
  ListingFacts f{};
  f.modemEnded = true;
  f.modemReason = reason;
  return f;
}
ListingFacts ModemConnected(uint8_t norm, uint16_t options) {
  ListingFacts f{};
  f.modemConnected = true;
  f.modemNorm = norm;
  f.modemOptions = options;
  return f;
}

TEST(ErrorDecision, FaxAndModemOutcomes) {
  // These values would count as errors if their flags were set, as fax 2 and modem end 3 do in the
  // table. Here no flag is set, so nothing may start.
  ListingFacts reasonWithoutEnd{};
  reasonWithoutEnd.faxReason = 2;
  reasonWithoutEnd.modemReason = 3;
  reasonWithoutEnd.modemNorm = 12;
  const Outcome outcomes[] = {
      {"fax 0", Fax(0), false},           {"fax 1", Fax(1), false},
      {"fax 19", Fax(19), false},         {"fax 2", Fax(2), true},
      {"fax 18", Fax(18), true},          {"fax 51", Fax(51), true},
      {"fax 255", Fax(255), true},        {"modem end 0", ModemEnded(0), false},
      {"modem end 1", ModemEnded(1), false}, {"modem end 2", ModemEnded(2), false},
      {"modem end 4", ModemEnded(4), false}, {"modem end 8", ModemEnded(8), false},
      {"modem end 3", ModemEnded(3), true},  {"modem end 5", ModemEnded(5), true},
      {"modem end 7", ModemEnded(7), true},  {"modem end 9", ModemEnded(9), true},
      {"modem end 11", ModemEnded(11), true}, {"modem end 12", ModemEnded(12), true},
      {"modem end 200", ModemEnded(200), true},
      {"norm 12 options 0x0010", ModemConnected(12, 0x0010), true},
      {"norm 12 options 0x0004", ModemConnected(12, 0x0004), false},
      {"norm 6 options 0", ModemConnected(6, 0), true},
      {"norm 19 options 0xF01B", ModemConnected(19, 0xF01B), true},
      {"norm 20 options 0x0800", ModemConnected(20, 0x0800), false},
      {"norm 7 options 0", ModemConnected(7, 0), false},
      {"reasons without an ended call", reasonWithoutEnd, false},
  };
  for (const Outcome& o : outcomes) {
    StreamCapture trace;
    MakeHistorySession(8192);
    traceStream = trace.file;
    RunErrorTraceTests(0, o.facts);
    EXPECT_EQ(trace.Text(), o.error ? kBeginLine : "") << o.name;
    // A mark equal to the size means no trace is running. This history is empty, so a started
    // trace puts the mark at 0, which differs from 8192.
    EXPECT_EQ(sessions[0].history.mark != sessions[0].history.size, o.error) << o.name;
    FreeHistory();
  }
}

TEST(ErrorDecision, NothingWithoutAHistory) {
  StreamCapture trace;
  // No history is set up here. Both reasons used below start a trace in the table above, so the
  // silence comes from the absent history.
  ResetFake({1});
  traceStream = trace.file;
  RunErrorTraceTests(0, Fax(2));
  RunErrorTraceTests(0, ModemEnded(3));
  EXPECT_EQ(trace.Text(), "");
}

TEST(ErrorDecision, FaxAndModemErrorsInOneListingGiveOneBeginLine) {
  StreamCapture trace;
  MakeHistorySession(8192);
  traceStream = trace.file;
  ListingFacts both = Fax(2);
  both.modemEnded = true;
  both.modemReason = 3;
  RunErrorTraceTests(0, both);
  // Nothing was stored or flushed since the first error, so its trace is still running and this
  // one adds no second begin line.
  RunErrorTraceTests(0, Fax(5));
  EXPECT_EQ(trace.Text(), kBeginLine);
  FreeHistory();
}

}  // namespace
