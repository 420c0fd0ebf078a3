/*
 * Feeds hand-built indication buffers to HandleIndication and checks three results: the fields of
 * the session row, the requests recorded by the fake driver, and the text on the trace and control
 * streams. Most tests put row 0 into a state with MakeActive instead of running the start-up, feed
 * one or more indications and compare Described() with the expected list. Sessions, settings, fake
 * driver and stream pointers are globals, so the fixture resets them before each test. Requests
 * pile up in the fake until they are cleared, which is why a test that checks several steps
 * empties the list between them.
 */
#include "management/indication_handler.h"

#include <gtest/gtest.h>

#include "scripted_management_driver.h"
#include "management/events_line.h"
#include "trace_capture.h"

namespace {

using Requests = std::vector<std::string>;

void Feed(const Indication& ind) { HandleIndication(ind.bytes); }

// Row 0 has handle 3, the handle most indications here carry. The streams are assigned after
// ResetFake, which puts the globals back to their start values.
struct SessionTest : ::testing::Test {
  StreamCapture trace, control;
  void SetUp() override {
    ResetFake({3});
    traceStream = trace.file;
    controlStream = control.file;
  }
  // The pointer is global and would otherwise still refer to this fixture's capture after the
  // fixture is gone.
  void TearDown() override { controlStream = stdout; }
};

// The same empty listing is fed twice and has a different effect each time, because the state of
// the row and not the content decides the next step: the probe listing leads to a second read of
// Trace, and that listing leads to the request for delivery.
TEST_F(SessionTest, StartUpListingsLeadToTracing) {
  MakeActive(0, kAwaitProbeListing);
  Feed(MakeIndication(2, 3));
  EXPECT_EQ(sessions[0].state, kAwaitTraceListing);
  EXPECT_EQ(Described(), (Requests{"MAN_READ Trace"}));

  fakeDriver.requests.clear();
  Feed(MakeIndication(2, 3));
  EXPECT_EQ(sessions[0].state, kDeliveryRequested);
  EXPECT_EQ(Described(), (Requests{"MAN_READ Info", "MAN_EVENT_ON Trace\\Log Buffer"}));

  // The first entry after delivery is on: no line, the events line, a read of "Trace".
  fakeDriver.requests.clear();
  // The stamp is in milliseconds: 3723456 is 3723 seconds and 456 ms, or one hour, 123 seconds and
  // 456 ms, which the trace prints as 1:0123:456.
  Feed(TraceIndicationWith(3, 3723456));
  EXPECT_EQ(sessions[0].state, kTracing);
  EXPECT_EQ(Described(), (Requests{"MAN_READ Trace"}));
  EXPECT_EQ(trace.Text(), "");
  EXPECT_EQ(control.Text(), "\r  Events:    0");

  // The same entry again, now in kTracing, is printed and counted. The count is 1 and not 2, since
  // the entry that switched the state was not counted.
  Feed(TraceIndicationWith(3, 3723456));
  EXPECT_EQ(trace.Text(), "[Ctrl 3] 1:0123:456 - \n");
  EXPECT_EQ(control.Text(), "\r  Events:    0\r  Events:    1");
  EXPECT_EQ(sessions[0].eventCount, 1);
}

TEST_F(SessionTest, TraceListingRequestsFollowTheSettings) {
  struct Case {
    bool traceAll;
    uint16_t numbers;
    uint32_t history;
    Requests expected;
    uint16_t state;
  } cases[] = {
      {false, 0, 0, {"MAN_READ Info"}, kLogOpen},
      {false, 1, 0, {"MAN_READ Info", "MAN_EVENT_ON State\\B Event"}, kLogOpen},
      {true,
       0,
       8192,
       {"MAN_READ Info", "MAN_EVENT_ON State\\B1\\Line", "MAN_EVENT_ON State\\B2\\Line",
        "MAN_EVENT_ON State\\FAX Event", "MAN_EVENT_ON State\\Modem Event", "MAN_EVENT_ON Trace\\Log Buffer"},
       kDeliveryRequested},
  };
  // With a history size of 0 no Log Buffer request is made and the row stays in kLogOpen; with
  // 8192 it is made last and the row moves to kDeliveryRequested.
  for (const Case& c : cases) {
    ResetFake({3});
    traceStream = trace.file;
    traceSettings.traceAll = c.traceAll;
    traceSettings.traceNumberCount = c.numbers;
    traceSettings.historyBytes = c.history;
    // The refusal of B2 ends the series of channel requests: B2 is still in the expected list, but
    // no B3 follows, and the FAX event comes next.
    fakeDriver.answer = [](const std::string& r) -> uint8_t { return r == "MAN_EVENT_ON State\\B2\\Line" ? 1 : 0; };
    MakeActive(0, kAwaitTraceListing);
    Feed(MakeIndication(2, 3));
    EXPECT_EQ(Described(), c.expected);
    EXPECT_EQ(sessions[0].state, c.state);
  }
}

TEST_F(SessionTest, CardLinesCarryTheIndicationsHandle) {
  MakeActive(0, kTracing);
  Indication info = MakeIndication(2, 3);
  AddElement(info, "Info\\CardType", Number(9, 2));
  AddElement(info, "Info\\SerialNumber", Number(1234, 4));
  Feed(info);
  Indication unknownHandle = info;
  unknownHandle.bytes[6] = 0;  // handle 0, no session: row 0 takes it
  Feed(unknownHandle);
  // The number in the prefix comes from the indication, not from the row: row 0 still has handle 3
  // when the second line says Ctrl 0.
  EXPECT_EQ(trace.Text(), "[Ctrl 3] 0:0000:000 - Card Type: 9 #1234\n[Ctrl 0] 0:0000:000 - Card Type: 9 #1234\n");
}

TEST_F(SessionTest, ZeroStampsGetTheTickCountFromTheFifthOn) {
  MakeActive(0, kTracing);
  for (int i = 0; i < 6; ++i) Feed(TraceIndicationWith(3, 0));
  Feed(TraceIndicationWith(3, 1000));
  for (int i = 0; i < 5; ++i) Feed(TraceIndicationWith(3, 0));
  std::vector<std::string> lines;
  std::string text = trace.Text();
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(lines.size(), 12u);
  const std::string zero = "[Ctrl 3] 0:0000:000 - ";
  for (int i : {0, 1, 2, 3, 7, 8, 9, 10}) EXPECT_EQ(lines[i], zero) << i;
  for (int i : {4, 5, 11}) EXPECT_NE(lines[i], zero) << i;
  EXPECT_EQ(lines[6], "[Ctrl 3] 0:0001:000 - ");
}

TEST_F(SessionTest, EntriesBeforeTheLogAreCountedAndDropped) {
  // Without a trace stream the handler has nowhere to print, yet the entry must still raise the
  // count.
  traceStream = nullptr;
  MakeActive(0, kLogOpen);
  Feed(TraceIndicationWith(3, 5));
  EXPECT_EQ(sessions[0].eventCount, 1);
  traceStream = trace.file;
  EXPECT_EQ(trace.Text(), "");
}

TEST_F(SessionTest, IndicationsThatChangeNothing) {
  MakeActive(0, kTracing);
  Indication empty = MakeIndication(0, 99);  // unknown handle, but empty: ignored
  Feed(empty);
  // The other tests use code 2 for listings, 3 for events and 4 for trace entries; other codes
  // leave the session alone.
  for (uint8_t code : {1, 9, 200}) Feed(MakeIndication(code, 3));
  // A row that is shutting down ignores all three kinds. A row still waiting for its probe listing
  // ignores events and trace entries.
  sessions[0].state = kShuttingDown;
  Feed(TraceIndicationWith(3, 1));
  Feed(MakeIndication(2, 3));
  Indication event = MakeIndication(3, 3);
  AddElement(event, "State\\B Event", Number(2, 1));
  Feed(event);
  sessions[0].state = kAwaitProbeListing;
  Feed(event);
  Feed(TraceIndicationWith(3, 1));
  EXPECT_TRUE(fakeDriver.requests.empty());
  EXPECT_EQ(trace.Text(), "");
  EXPECT_EQ(sessions[0].eventCount, 0);
}

Indication Event(const std::string& path, const std::vector<uint8_t>& value) {
  Indication ind = MakeIndication(3, 3);
  AddElement(ind, path, value);
  return ind;
}

// Channel 0 brings no read. Without a window, channel 3 brings State\B3 alone; with the window on
// channel 5, the next two events bring three reads, as the window's channel is listed too.
TEST_F(SessionTest, ChannelEventsListTheChannel) {
  MakeActive(0, kTracing);
  Feed(Event("State\\B Event", Number(0, 1)));
  EXPECT_TRUE(fakeDriver.requests.empty());
  Feed(Event("State\\B Event", Number(3, 1)));
  sessions[0].window.active = true;
  sessions[0].window.channel = 5;
  Feed(Event("State\\B Event", Number(3, 1)));
  Feed(Event("State\\B Event", Number(5, 1)));
  EXPECT_EQ(Described(), (Requests{"MAN_READ State\\B3", "MAN_READ State\\B5", "MAN_READ State\\B3", "MAN_READ State\\B5"}));

  // "State\Line Event" switches to the Line-<n> names before it is read.
  fakeDriver.requests.clear();
  sessions[0].window.active = false;
  Feed(Event("State\\Line Event", Number(2, 1)));
  // In line mode the B event is ignored, so two events leave a single request.
  Feed(Event("State\\B Event", Number(2, 1)));
  EXPECT_EQ(Described(), (Requests{"MAN_READ State\\Line-2"}));
  EXPECT_EQ(sessions[0].lineMode, 1);
}

// A fax or modem event lists its channel at once and notes the kind of call in callType. Idle on
// that channel lists it a second time and clears the note. Connected-In does neither.
TEST_F(SessionTest, FaxAndModemCallsAreListedWhenTheyEnd) {
  MakeActive(0, kLogOpen);
  sessions[0].faxEventSkip = true;
  Feed(Event("State\\FAX Event", Number(5, 1)));  // the answer to switching it on
  EXPECT_TRUE(fakeDriver.requests.empty());
  Feed(Event("State\\FAX Event", Number(5, 1)));
  Feed(Event("State\\Modem Event", Number(40, 1)));  // beyond 31: listed, not remembered
  Feed(Event("State\\Modem Event", Number(7, 1)));
  EXPECT_EQ(sessions[0].callType[5], kFaxCall);
  EXPECT_EQ(sessions[0].callType[7], kModemCall);
  Feed(Event("State\\B5\\Line", Text("Connected-In")));
  Feed(Event("State\\B5\\Line", Text("Idle")));
  Feed(Event("State\\B5\\Line", Text("Idle")));  // forgotten already
  // The line state is also accepted under the bare channel path, without \Line.
  Feed(Event("State\\B7", Text("Idle")));
  EXPECT_EQ(Described(), (Requests{"MAN_READ State\\B5\\FAX", "MAN_READ State\\B40\\Modem", "MAN_READ State\\B7\\Modem",
                                   "MAN_READ State\\B5\\FAX", "MAN_READ State\\B7\\Modem"}));
  EXPECT_EQ(sessions[0].callType[5], kNoCall);
  EXPECT_EQ(sessions[0].callType[7], kNoCall);
}

TEST_F(SessionTest, EventsLineShowsActiveSessionsOnly) {
  ResetFake({1, 2, 3});
  MakeActive(0, kTracing);
  MakeActive(2, kTracing);
  sessions[0].eventCount = 12345;
  sessions[2].eventCount = -7;
  PrintEventsLine();
  // Each count takes a blank and at least four columns: -7 is padded to that width, while 12345
  // needs five and widens its column. Row 1 is not active and leaves no empty column.
  EXPECT_EQ(control.Text(), "\r  Events: 12345   -7");
  traceSettings.eventsLineEnabled = false;
  PrintEventsLine();
  traceSettings.eventsLineEnabled = true;
  controlStream = stderr;  // after -v
  PrintEventsLine();
  controlStream = control.file;
  EXPECT_EQ(control.Text(), "\r  Events: 12345   -7");
}

}  // namespace
