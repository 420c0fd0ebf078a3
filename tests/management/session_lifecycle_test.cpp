/*
 * Runs StartAdapterSessions and StopAdapterSessions against the fake driver and compares the full
 * order of requests. Start-up sends ASSIGN for every row first, and then takes the rows one after
 * the other through probe and settings. Shutdown switches delivery off on all rows that asked for
 * it before it removes the first entity. A failure on one row must not keep the others from
 * starting.
 */
#include "management/session_lifecycle.h"

#include <gtest/gtest.h>

#include "scripted_management_driver.h"

namespace {

using Requests = std::vector<std::string>;

// Requests per row: the handle is not in the request block, so rows are told
// apart by the entity Id the fake gives each ASSIGN.
TEST(SessionLifecycle, StartUpSkipsFailedAssignAndFailedProbe) {
  ResetFake({1, 2, 3});
  int assigns = 0;
  fakeDriver.answer = [&](const std::string& r) -> uint8_t {
    // Row 1 gets no entity and is left out afterwards: three ASSIGNs are followed by only two
    // probes.
    if (r == "ASSIGN") return ++assigns == 2 ? 0x10 : 0;  // the second row's ASSIGN fails
    return 0;
  };
  traceSettings.stringTrace = false;
  StartAdapterSessions();
  EXPECT_EQ(Described(), (Requests{"ASSIGN", "ASSIGN", "ASSIGN", "MAN_READ Trace", "MAN_WRITE Trace\\Misc Txt Mask 00000000",
                                   "MAN_READ Trace", "MAN_WRITE Trace\\Misc Txt Mask 00000000"}));
  EXPECT_TRUE(sessions[0].active);
  EXPECT_FALSE(sessions[1].active);
  EXPECT_EQ(sessions[1].lastRc[0], 0);
  EXPECT_EQ(sessions[2].handle, 3u);

  ResetFake({1, 2});
  int probes = 0;
  fakeDriver.answer = [&](const std::string& r) -> uint8_t {
    // A failed probe gives the entity back at once: REMOVE comes before the next row is probed,
    // and no setting is written for row 0.
    if (r == "MAN_READ Trace") return ++probes == 1 ? 0x02 : 0;  // the first probe fails
    return 0;
  };
  StartAdapterSessions();
  EXPECT_EQ(Described(), (Requests{"ASSIGN", "ASSIGN", "MAN_READ Trace", "REMOVE", "MAN_READ Trace",
                                   "MAN_WRITE Trace\\Misc Txt Mask ffffffff"}));
  EXPECT_FALSE(sessions[0].active);
  EXPECT_EQ(sessions[0].lastRc[0], 0);
  EXPECT_EQ(sessions[0].state, kAwaitProbeListing);
  EXPECT_TRUE(sessions[1].active);
}

TEST(SessionLifecycle, StartUpSettingsInTheirOrder) {
  ResetFake();
  TraceSettings& t = traceSettings;
  t.bChannelTrace = t.dChannelEvents = t.debugTrace = false;
  // The request is cut to 2048, which the fake shows as 0008, and the length in use is stored in
  // bTraceLength.
  t.bTraceLengthRequest = 3000;
  t.bChannelMask = 0x3;
  t.audioMask = 0x10;
  t.eyeMask = 0x20;
  StartAdapterSessions();
  EXPECT_EQ(Described(), (Requests{
                             "ASSIGN",
                             "MAN_READ Trace",
                             "MAN_WRITE Trace\\Misc Txt Mask ffffffff",
                             "MAN_WRITE Trace\\B-Ch# Enable 00000000",
                             "MAN_WRITE Trace\\Max Log Length 0008",
                             "MAN_WRITE Trace\\Event Enable c600",
                             "MAN_WRITE Trace\\Event Enable c200",
                             "MAN_WRITE Trace\\B-Ch# Enable 03000000",
                             "MAN_WRITE Trace\\AudioCh# Enable 10000000",
                             "MAN_WRITE Trace\\EyeCh# Enable 20000000",
                         }));
  EXPECT_EQ(t.bTraceLength, 2048);

  ResetFake();
  // The reduction to 16 bits comes before the limit of 2048; the other way round, 2048 would be
  // sent.
  traceSettings.bTraceLengthRequest = 65536;  // modulo 65536: 0 is sent
  StartAdapterSessions();
  EXPECT_EQ(Described().back(), "MAN_WRITE Trace\\Max Log Length 0000");
  EXPECT_EQ(traceSettings.bTraceLength, 0);
}

TEST(SessionLifecycle, ShutdownSwitchesDeliveryOffAndRemoves) {
  ResetFake({1, 2, 3, 4});
  MakeActive(0, kTracing);
  MakeActive(1, kDeliveryRequested);
  // This row never asked for delivery, so it gets a REMOVE but no MAN_EVENT_OFF.
  MakeActive(2, kLogOpen);
  // row 3 never got an entity
  StopAdapterSessions();
  // Delivery goes off everywhere first; what was delivered before is handled
  // before the entities are removed.
  EXPECT_EQ(Described(), (Requests{"MAN_EVENT_OFF Trace\\Log Buffer", "MAN_EVENT_OFF Trace\\Log Buffer", "REMOVE",
                                   "REMOVE", "REMOVE"}));
  // Row 3 is included: it causes no request but still ends in kShuttingDown.
  for (uint32_t row = 0; row < 4; ++row) {
    EXPECT_EQ(sessions[row].state, kShuttingDown);
    EXPECT_EQ(sessions[row].lastRc[0], 0);
  }
}

}  // namespace
