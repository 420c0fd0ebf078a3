/*
 * Runs the Man* operations against a scripted driver and compares the request bytes, their order
 * and the session state left behind. Tests start with ResetFake, since fakeDriver and sessions are
 * globals, and usually go on with MakeActive, which leaves a row active with Id 0x42.
 * fakeDriver.answer maps the text form of a request to its return code, and Described lists the
 * sent requests in that form. Operations that may end the program run in RunInChild, which returns
 * exit code and output.
 */
#include "management/trace_operations.h"

#include <gtest/gtest.h>

#include "scripted_management_driver.h"
#include "support/child_run.h"
#include "support/run_process.h"

namespace {

using Requests = std::vector<std::string>;

TEST(RequestFraming, ReadOfTraceDirectoryIsTwentyTwoBytes) {
  ResetFake();
  MakeActive(0);
  ManSelectTraceDirectory(0);
  ASSERT_EQ(fakeDriver.requests.size(), 1u);
  // Byte 4 counts what follows the first eight bytes: 0x0E is 14, and 8 + 14 gives 22. 0x0B counts
  // the 11 bytes from 0x80 to the last letter, 0x05 the letters alone; neither includes the
  // closing zero.
  std::vector<uint8_t> expected = {0x02, 0x42, 0x00, 0x00, 0x0E, 0x00, 0x00, 0x00, 0x7F, 0x0B, 0x80,
                                   0x00, 0x00, 0x00, 0x00, 0x05, 'T',  'r',  'a',  'c',  'e',  0x00};
  EXPECT_EQ(fakeDriver.requests[0], expected);
}

TEST(RequestFraming, AssignIsNineBytesAndItsIdIsUsedAfterwards) {
  ResetFake();
  ManAssign(0);
  std::vector<uint8_t> assign = {0x01, 0xE0, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00};
  ASSERT_EQ(fakeDriver.requests.size(), 1u);
  EXPECT_EQ(fakeDriver.requests[0], assign);
  EXPECT_EQ(sessions[0].lastRc[0], 0x42);
  sessions[0].active = true;
  fakeDriver.entityId = 0x17;  // the driver answers with a new Id
  ManSelectTraceDirectory(0);
  ManSelectTraceDirectory(0);
  // The Id goes into a request before the driver answers it, so this read still carries 0x42; its
  // answer stores 0x17 for the next one.
  EXPECT_EQ(fakeDriver.requests[1][1], 0x42);
  EXPECT_EQ(fakeDriver.requests[2][1], 0x17);
}

// Reads and writes need both the active flag and a nonzero lastRc[0]; REMOVE needs only the Id.
// lastRc[2] keeping 0x33 shows that no return code was stored.
TEST(RequestFraming, InactiveSessionSendsNothing) {
  ResetFake();
  sessions[0].lastRc[0] = 0x42;  // entity, but not active
  ManSelectTraceDirectory(0);
  ManStringTraceOn(0);
  sessions[0].active = true;
  sessions[0].lastRc[0] = 0;  // active, but no entity
  sessions[0].lastRc[2] = 0x33;
  EXPECT_FALSE(ManProbeTraceDirectory(0));
  ManRemove(0);
  EXPECT_TRUE(fakeDriver.requests.empty());
  EXPECT_EQ(sessions[0].lastRc[2], 0x33);
}

TEST(RequestFraming, FailingReturnCodeFetchIsFatalExceptForCardInfo) {
  ResetFake();
  MakeActive(0);
  fakeDriver.lastRcStatus = 31;
  // Called directly, so an exit here would end the whole test program; the directory read does
  // exit and needs the child.
  ManReadCardInfo(0);
  EXPECT_EQ(fakeDriver.requests.size(), 1u);
  ChildResult r = RunInChild(MakeTempDirectory(), [] { ManSelectTraceDirectory(0); });
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "IDI_GetLastRC  ERROR\n");
}

// Values go out low byte first, so fb00 is 0x00FB and c200 is 0x00C2. They differ in the bits
// 0x39, which the D-channel switch clears and sets; debug stays off because the mask is remembered
// between calls.
TEST(TraceOperations, EventEnableMaskFollowsTheDebugAndDChannelSwitches) {
  ResetFake();
  MakeActive(0);
  ManDebugTraceOff(0);
  ManDChannelEventsOff(0);
  ManDChannelEventsOn(0);
  EXPECT_EQ(Described(), (Requests{"MAN_WRITE Trace\\Event Enable fb00", "MAN_WRITE Trace\\Event Enable c200",
                                   "MAN_WRITE Trace\\Event Enable fb00"}));
  EXPECT_EQ(fakeDriver.requests[0][10], 0x80);
  EXPECT_EQ(fakeDriver.requests[0][11], 0x87);
  EXPECT_EQ(fakeDriver.requests[0][12], 0x00);
  EXPECT_EQ(fakeDriver.requests[0][13], 0x25);
}

// One mask serves all rows: switching debug off on row 0 sends nothing, yet the write from row 1
// carries the changed value.
TEST(TraceOperations, MaskChangesEvenWhenNothingIsSent) {
  ResetFake({1, 2});
  MakeActive(1);
  ManDebugTraceOff(0);  // row 0 has no entity
  EXPECT_TRUE(fakeDriver.requests.empty());
  ManDChannelEventsOn(1);
  EXPECT_EQ(Described(), (Requests{"MAN_WRITE Trace\\Event Enable fb00"}));
}

TEST(TraceOperations, ValuesAndElements) {
  ResetFake();
  MakeActive(0);
  ManSetBTraceLength(0, 2048);
  ManSetBChannelMask(0, 5);
  ManSetAudioChannelMask(0, 0x01020304);
  ManSetEyeChannelMask(0, 0x80000000);
  ManStringTraceOn(0);
  ManStringTraceOff(0);
  ManBChannelTraceOn(0);
  ManBChannelTraceOff(0);
  ManLogBufferEventOn(0);
  ManLogBufferEventOff(0);
  ManReadCardInfo(0);
  ManListChannel(0, 3);
  // From here channel paths use Line- and the number instead of B; the FAX and Modem event paths
  // do not change with it.
  sessions[0].lineMode = 1;
  ManListChannelFax(0, 12);
  ManListChannelModem(0, 4);
  ManFaxEventOn(0);
  ManModemEventOn(0);
  EXPECT_EQ(Described(), (Requests{
                             "MAN_WRITE Trace\\Max Log Length 0008",
                             "MAN_WRITE Trace\\B-Ch# Enable 05000000",
                             "MAN_WRITE Trace\\AudioCh# Enable 04030201",
                             "MAN_WRITE Trace\\EyeCh# Enable 00000080",
                             "MAN_WRITE Trace\\Misc Txt Mask ffffffff",
                             "MAN_WRITE Trace\\Misc Txt Mask 00000000",
                             "MAN_WRITE Trace\\B-Ch# Enable ffffffff",
                             "MAN_WRITE Trace\\B-Ch# Enable 00000000",
                             "MAN_EVENT_ON Trace\\Log Buffer",
                             "MAN_EVENT_OFF Trace\\Log Buffer",
                             "MAN_READ Info",
                             "MAN_READ State\\B3",
                             "MAN_READ State\\Line-12\\FAX",
                             "MAN_READ State\\Line-4\\Modem",
                             "MAN_EVENT_ON State\\FAX Event",
                             "MAN_EVENT_ON State\\Modem Event",
                         }));
  EXPECT_TRUE(sessions[0].faxEventSkip);
  EXPECT_TRUE(sessions[0].modemEventSkip);
  // Max Log Length carries its own header bytes.
  EXPECT_EQ(fakeDriver.requests[0][11], 0x82);
  EXPECT_EQ(fakeDriver.requests[0][12], 0x01);
}

// Return codes by path: accept the first `accepted` channels under a prefix.
std::function<uint8_t(const std::string&)> LineEvents(int acceptedB, int acceptedLine) {
  // Captures by value, because the parameters are gone when the driver calls the lambda. With
  // LineEvents(30, 0), B1 to B30 return 0xFF, accepted, while B31 and Line-1 return 0x01, refused.
  return [=](const std::string& r) -> uint8_t {
    int n = 0;
    if (std::sscanf(r.c_str(), "MAN_EVENT_ON State\\B%d\\Line", &n) == 1) return n <= acceptedB ? 0xFF : 0x01;
    if (std::sscanf(r.c_str(), "MAN_EVENT_ON State\\Line-%d\\Line", &n) == 1) return n <= acceptedLine ? 0xFF : 0x01;
    return 0;
  };
}

// The refused channel is itself a request, so 30 accepted ones make 31; after an accepted B1 the
// Line prefix is not tried.
TEST(TraceOperations, LineEventsUntilTheAdapterRefusesAChannel) {
  ResetFake();
  MakeActive(0);
  fakeDriver.answer = LineEvents(30, 0);
  ManLineEventsOn(0);
  Requests all = Described();
  ASSERT_EQ(all.size(), 31u);
  EXPECT_EQ(all.front(), "MAN_EVENT_ON State\\B1\\Line");
  EXPECT_EQ(all.back(), "MAN_EVENT_ON State\\B31\\Line");
  EXPECT_EQ(sessions[0].lineMode, 0);
}

// From mode 0, Line is tried only when B1 is refused. In the second case Line-1 and Line-2 are
// accepted and Line-3 refused: four requests, mode 1. The third starts in mode 1, so B is skipped
// although it would accept five channels, and the refusal of Line-1 puts the mode back to 0.
TEST(TraceOperations, LineEventsFallBackToTheOtherPrefix) {
  struct Case {
    int acceptedB, acceptedLine, startMode;
    Requests expected;
    int endMode;
  } cases[] = {
      {0, 0, 0, {"MAN_EVENT_ON State\\B1\\Line", "MAN_EVENT_ON State\\Line-1\\Line"}, 0},
      {0,
       2,
       0,
       {"MAN_EVENT_ON State\\B1\\Line", "MAN_EVENT_ON State\\Line-1\\Line", "MAN_EVENT_ON State\\Line-2\\Line",
        "MAN_EVENT_ON State\\Line-3\\Line"},
       1},
      // A session that already names its channels Line-<n> does not try B.
      {5, 0, 1, {"MAN_EVENT_ON State\\Line-1\\Line"}, 0},
  };
  for (const Case& c : cases) {
    ResetFake();
    MakeActive(0);
    sessions[0].lineMode = static_cast<uint8_t>(c.startMode);
    fakeDriver.answer = LineEvents(c.acceptedB, c.acceptedLine);
    ManLineEventsOn(0);
    EXPECT_EQ(Described(), c.expected);
    EXPECT_EQ(sessions[0].lineMode, c.endMode);
  }
}

// No answer is scripted, so the fake accepts each channel and only the operation's own limit ends
// the loop.
TEST(TraceOperations, LineEventsStopAfter256Channels) {
  ResetFake();
  MakeActive(0);
  ManLineEventsOn(0);
  EXPECT_EQ(fakeDriver.requests.size(), 256u);
}

// Line Event is asked for only after B Event is refused, so the request count tells the paths
// apart. With both refused the mode is 0 and the program goes on.
TEST(TraceOperations, StateEventChoosesTheLineMode) {
  struct Case {
    uint8_t bRc, lineRc;
    size_t requests;
    int mode;
  } cases[] = {{0xFF, 0xFF, 1, 0}, {0x02, 0xFF, 2, 1}, {0x02, 0x02, 2, 0}};
  for (const Case& c : cases) {
    ResetFake();
    MakeActive(0);
    fakeDriver.answer = [&](const std::string& r) -> uint8_t {
      if (r == "MAN_EVENT_ON State\\B Event") return c.bRc;
      if (r == "MAN_EVENT_ON State\\Line Event") return c.lineRc;
      return 0;
    };
    ManStateEventOn(0);
    EXPECT_EQ(fakeDriver.requests.size(), c.requests);
    EXPECT_EQ(sessions[0].lineMode, c.mode);
  }
}

TEST(TraceOperations, AssignFailureAndRemove) {
  ResetFake();
  fakeDriver.answer = [](const std::string& r) -> uint8_t { return r == "ASSIGN" ? 0x05 : 0; };
  ChildResult r = RunInChild(MakeTempDirectory(), [] {
    ManAssign(0);
    std::printf("id %d\n", sessions[0].lastRc[0]);
    ManRemove(0);  // nothing to remove
    // Printed, because the request was counted in the child's memory. The failed assign left Id 0,
    // so ManRemove sent nothing and the count stays 1.
    std::printf("requests %zu\n", fakeDriver.requests.size());
  });
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "Assign failed 05\nid 0\nrequests 1\n");

  ResetFake();
  MakeActive(0);
  sessions[0].active = false;  // REMOVE does not look at the active flag
  ManRemove(0);
  EXPECT_EQ(Described(), (Requests{"REMOVE"}));
  EXPECT_EQ(fakeDriver.requests[0][1], 0x42);
  EXPECT_EQ(sessions[0].lastRc[0], 0);
}

// Of these operations only the event-off one reports its failure, and none exits, as the last
// printed line shows.
TEST(TraceOperations, SilentAndNonFatalFailures) {
  ResetFake();
  MakeActive(0);
  fakeDriver.answer = [](const std::string&) -> uint8_t { return 0x21; };
  ChildResult r = RunInChild(MakeTempDirectory(), [] {
    std::printf("probe %d\n", ManProbeTraceDirectory(0) ? 1 : 0);
    ManReadCardInfo(0);
    ManStateEventOn(0);
    ManFaxEventOn(0);
    ManModemEventOn(0);
    ManLogBufferEventOff(0);
    std::printf("went on\n");
  });
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "probe 0\nTrace Event Off failed [RC=0x21]\nwent on\n");
}

TEST(TraceOperations, FatalFailures) {
  struct Case {
    void (*operation)();
    const char* message;
  } cases[] = {
      {[] { ManSelectTraceDirectory(0); }, "Select Trace Directory failed [RC=0x3]\n"},
      {[] { ManLogBufferEventOn(0); }, "Trace Event On failed [RC=0x3]\n"},
      {[] { ManStringTraceOn(0); }, "String Events ON failed [RC=0x3]\n"},
      {[] { ManStringTraceOff(0); }, "String Trace Event Off failed [RC=0x3]\n"},
      {[] { ManBChannelTraceOn(0); }, "B-Trace Event ON failed [RC=0x3]\n"},
      {[] { ManBChannelTraceOff(0); }, "B - Trace Event Off failed [RC=0x3]\n"},
      {[] { ManDebugTraceOn(0); }, "Debug Traces ON failed [RC=0x3]\n"},
      {[] { ManDebugTraceOff(0); }, "Debug Traces OFF failed [RC=0x3]\n"},
      {[] { ManDChannelEventsOn(0); }, "D - Events ON failed [RC=0x3]\n"},
      {[] { ManDChannelEventsOff(0); }, "D - Events OFF failed [RC=0x3]\n"},
      {[] { ManSetBTraceLength(0, 30); }, "Set B-Trace Size failed [RC=0x3]\n"},
      {[] { ManSetBChannelMask(0, 1); }, "Set traced B-Channels mask failed [RC=0x3]\n"},
      {[] { ManSetAudioChannelMask(0, 1); }, "Set traced audio channels mask failed [RC=0x3]\n"},
      {[] { ManSetEyeChannelMask(0, 1); }, "Set traced eye channels mask failed [RC=0x3]\n"},
      {[] { ManListChannel(0, 7); }, "List \"State\\B7\" failed [RC=0x3]\n"},
      {[] { ManListChannelFax(0, 7); }, "List \"State\\B7\\FAX\" failed [RC=0x3]\n"},
      {[] { ManListChannelModem(0, 7); }, "List \"State\\B7\\Modem\" failed [RC=0x3]\n"},
  };
  std::string dir = MakeTempDirectory();
  for (const Case& c : cases) {
    ResetFake();
    MakeActive(0);
    fakeDriver.answer = [](const std::string&) -> uint8_t { return 0x03; };
    // An operation that returned would add the last line and exit with 0, failing both checks.
    // Codes print without a leading zero, 0x03 as 0x3, and paths say B7 because lineMode is 0.
    ChildResult r = RunInChild(dir, [&] {
      c.operation();
      std::printf("not reached\n");
    });
    EXPECT_EQ(r.exitCode, 1) << c.message;
    EXPECT_EQ(r.out, c.message);
  }
}

}  // namespace
