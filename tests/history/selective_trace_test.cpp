// Selective trace: the number match and the requests at the window edges.
#include <gtest/gtest.h>

#include "history_support.h"
#include "management/selective_trace.h"
#include "management/trace_number_match.h"

namespace {

// A record as the command line fills it: "low-high" or a single number.
void AddNumber(uint8_t direction, const std::string& text) {
  // Records are appended in call order, which matters because the first record that matches
  // answers.
  TraceNumberRange& r = traceSettings.traceNumbers[traceSettings.traceNumberCount++];
  r = TraceNumberRange{};
  r.direction = direction;
  size_t dash = text.find('-');
  // Without a dash both bounds are the same text, so "123" becomes the range 123 to 123. With a
  // dash either side may be empty: "5-" gives a high bound of length 0, "-5" a low bound of length
  // 0.
  std::string low = text.substr(0, dash), high = dash == std::string::npos ? low : text.substr(dash + 1);
  r.lowLength = static_cast<uint8_t>(low.size());
  // The digits are copied without a terminator; the length stored beside them tells where they
  // end.
  std::memcpy(r.lowDigits, low.data(), low.size());
  r.highLength = static_cast<uint8_t>(high.size());
  std::memcpy(r.highDigits, high.data(), high.size());
}

// The remote number may be empty, as in the idle listings below, and then has length 0.
CallInfo Call(uint8_t lineState, uint8_t channel, const std::string& remote) {
  CallInfo c{};
  c.lineState = lineState;
  c.channel = channel;
  c.remoteLength = static_cast<uint8_t>(remote.size());
  std::memcpy(c.remoteDigits, remote.data(), remote.size());
  return c;
}

// A bound is compared with as many of the remote number's last digits as it has itself. For
// 100-199 the number 7150 is taken as 150 and matches, while 12 is too short for the single number
// 123.
TEST(MatchTraceNumbers, SuffixesRangesAndDirections) {
  struct Case {
    std::vector<std::pair<uint8_t, std::string>> numbers;  // direction 1 = -o
    uint8_t lineState;
    std::string remote;
    bool match;
  } cases[] = {
      {{{1, "123"}}, kLineConnectedOut, "0049301123", true},
      {{{1, "123"}}, kLineConnectedOut, "123", true},
      {{{1, "123"}}, kLineConnectedOut, "1234", false},
      {{{1, "123"}}, kLineConnectedOut, "12", false},
      {{{1, "123"}}, kLineConnectedIn, "123", false},
      {{{0, "123"}}, kLineConnectedOut, "123", false},
      {{{0, "123"}}, kLineConnectedIn, "555123", true},
      {{{1, "123"}}, kLineOther, "123", false},
      {{{1, "100-199"}}, kLineConnectedOut, "7150", true},
      {{{1, "100-199"}}, kLineConnectedOut, "199", true},
      {{{1, "100-199"}}, kLineConnectedOut, "100", true},
      {{{1, "100-199"}}, kLineConnectedOut, "200", false},
      {{{1, "199-100"}}, kLineConnectedOut, "150", true},
      {{{1, "199-100"}}, kLineConnectedOut, "199", true},
      {{{1, "199-100"}}, kLineConnectedOut, "200", false},
      // An empty bound compares equal: only the other one counts.
      {{{1, "5-"}}, kLineConnectedOut, "1", true},
      {{{1, "5-"}}, kLineConnectedOut, "9", true},
      {{{1, "5-"}}, kLineConnectedOut, "", false},
      {{{1, "-5"}}, kLineConnectedOut, "42", true},
      {{{1, ""}}, kLineConnectedOut, "", true},
      // The first record that matches answers.
      {{{0, "1"}, {1, "300-399"}, {1, "77"}}, kLineConnectedOut, "6677", true},
      {{{0, "77"}, {1, "300-399"}}, kLineConnectedOut, "6677", false},
  };
  for (const Case& c : cases) {
    // AddNumber appends, so without this reset the records of earlier cases would remain and could
    // match first.
    ResetTraceSettings();
    for (const auto& [direction, text] : c.numbers) AddNumber(direction, text);
    EXPECT_EQ(MatchTraceNumbers(Call(c.lineState, 1, c.remote)), c.match)
        << c.numbers.front().second << " against '" << c.remote << "' in line state " << int(c.lineState);
  }
  // Leaves no number records behind for the tests that follow.
  ResetTraceSettings();
}

using Requests = std::vector<std::string>;

// Starts each window test with adapter handle 4 on row 0, its log open but delivery not requested,
// and one record for outgoing calls ending in 123.
struct WindowTest : ::testing::Test {
  StreamCapture trace;
  void SetUp() override {
    ResetFake({4});
    MakeActive(0, kLogOpen);
    traceStream = trace.file;
    AddNumber(1, "123");
  }
};

// Which facilities a window switches, by the command line in force.
TEST_F(WindowTest, EdgesSwitchWhatTheCommandLineTurnedOff) {
  // The settings function stands for the command line; open and close are the requests expected at
  // the two edges, in order.
  struct Case {
    const char* name;
    void (*settings)(TraceSettings&);
    Requests open, close;
  } cases[] = {
      {"no facility off", [](TraceSettings&) {}, {}, {}},
      {"-e -s -d -t",
       [](TraceSettings& t) { t.traceAll = t.stringTrace = t.dChannelEvents = t.debugTrace = false; },
       {"MAN_EVENT_ON Trace\\Log Buffer", "MAN_WRITE Trace\\Misc Txt Mask ffffffff", "MAN_WRITE Trace\\Event Enable ff00",
        "MAN_WRITE Trace\\Event Enable ff00"},
       {"MAN_EVENT_OFF Trace\\Log Buffer", "MAN_WRITE Trace\\Misc Txt Mask 00000000", "MAN_WRITE Trace\\Event Enable c600",
        "MAN_WRITE Trace\\Event Enable c200"}},
      // -b without -#: the mask of all channels is written at both edges.
      {"-b", [](TraceSettings& t) { t.bChannelTrace = false; }, {"MAN_WRITE Trace\\B-Ch# Enable ffffffff"},
       {"MAN_WRITE Trace\\B-Ch# Enable ffffffff"}},
      {"-#1 -*2 -$0",
       [](TraceSettings& t) {
         t.bChannelMaskSet = t.audioMaskSet = t.eyeMaskSet = true;
         // The window adds its own channel to each mask and takes it out again at the end. Channel
         // 3 is bit 2, value 4: 1 becomes 5, 2 becomes 6 and 0 becomes 4. The requests show the
         // masks low byte first, so 5 reads 05000000.
         t.bChannelMask = 1;
         t.audioMask = 2;
         t.eyeMask = 0;
       },
       {"MAN_WRITE Trace\\B-Ch# Enable 05000000", "MAN_WRITE Trace\\AudioCh# Enable 06000000",
        "MAN_WRITE Trace\\EyeCh# Enable 04000000"},
       {"MAN_WRITE Trace\\B-Ch# Enable 01000000", "MAN_WRITE Trace\\AudioCh# Enable 02000000",
        "MAN_WRITE Trace\\EyeCh# Enable 00000000"}},
  };
  for (const Case& c : cases) {
    ResetFake({4});
    MakeActive(0, kLogOpen);
    AddNumber(1, "123");
    // Applied after the reset and before the begin test, which reads these settings to choose its
    // requests.
    c.settings(traceSettings);
    SelectiveTraceBeginTest(0, 4, Call(kLineConnectedOut, 3, "49123"));
    EXPECT_EQ(Described(), c.open) << c.name;
    // With the general trace off, opening the window has to request delivery, which moves the
    // state on. Otherwise the state stays as it was.
    EXPECT_EQ(sessions[0].state, traceSettings.traceAll ? kLogOpen : kDeliveryRequested) << c.name;
    // Drops the opening requests so that the next comparison sees the closing ones alone.
    fakeDriver.requests.clear();
    SelectiveTraceEndTest(0, 4, Call(kLineIdle, 3, ""));
    EXPECT_EQ(Described(), c.close) << c.name;
    // Closing returns to the state before the window, whether or not delivery had been requested
    // for it.
    EXPECT_EQ(sessions[0].state, kLogOpen) << c.name;
  }
}

// The calls below mostly run the end test before the begin test, so one listing can close a window
// and then be judged as a new call.
TEST_F(WindowTest, OneWindowAtATimeClosedByItsOwnChannel) {
  SelectiveTraceBeginTest(0, 4, Call(kLineConnectedOut, 3, "49123"));
  EXPECT_TRUE(sessions[0].window.active);
  EXPECT_EQ(sessions[0].window.channel, 3);
  // A second matching call and other channels going idle leave it open.
  SelectiveTraceEndTest(0, 4, Call(kLineConnectedOut, 5, "123"));
  // This number matches too, but the open window keeps channel 3, so channel 5 going idle next
  // does not close it.
  SelectiveTraceBeginTest(0, 4, Call(kLineConnectedOut, 5, "123"));
  SelectiveTraceEndTest(0, 4, Call(kLineIdle, 5, ""));
  SelectiveTraceEndTest(0, 4, Call(kLineIdle, 0, ""));
  EXPECT_TRUE(sessions[0].window.active);
  // The window's channel now calls a number that does not match: closed, and
  // the begin test of the same listing opens nothing.
  SelectiveTraceEndTest(0, 4, Call(kLineConnectedOut, 3, "555"));
  // The window is already closed here, so it is the number 555, not an open window, that keeps a
  // new one from starting.
  SelectiveTraceBeginTest(0, 4, Call(kLineConnectedOut, 3, "555"));
  EXPECT_FALSE(sessions[0].window.active);
  // An incoming call does not match -o.
  SelectiveTraceBeginTest(0, 4, Call(kLineConnectedIn, 2, "123"));
  EXPECT_FALSE(sessions[0].window.active);
  // The end line repeats 49123, the number the window was opened with, although the call that
  // closed it was to 555.
  EXPECT_EQ(trace.Text(),
            "[Ctrl 4] 0:0000:000 - ************ begin selective trace o '49123' ************\n"
            "[Ctrl 4] 0:0000:000 - ************* end selective trace o '49123' *************\n");

  // With console messages on standard error the lines take the short tag. The number in it follows
  // the second argument, 0 here, where the calls above passed 4.
  controlStream = stderr;
  // Turns the record into one for incoming calls, so 0123 matches by its last three digits and the
  // lines show i instead of o.
  traceSettings.traceNumbers[0].direction = 0;
  SelectiveTraceBeginTest(0, 0, Call(kLineConnectedIn, 2, "0123"));
  SelectiveTraceEndTest(0, 0, Call(kLineIdle, 2, ""));
  // The stream is global, so it is put back before other tests print with the long tag.
  controlStream = stdout;
  // The earlier lines start with "[Ctrl", which this search skips, so the comparison begins at the
  // first short-tagged line.
  EXPECT_EQ(trace.Text().substr(trace.Text().find("[C:")),
            "[C:0] 0:0000:000 - ************ begin selective trace i '0123' ************\n"
            "[C:0] 0:0000:000 - ************* end selective trace i '0123' *************\n");
}

}  // namespace
