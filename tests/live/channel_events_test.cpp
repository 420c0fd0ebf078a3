// vorn against idisim: how the adapter names its channels (State\B<n> or
// State\Line-<n>), the line events of every channel, and the listings that
// call events lead to.
#include <gtest/gtest.h>

#include <algorithm>

#include "live_session.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kEnd = "wait delivered\nwait reads 128\nsignal-client TERM\n";

// The requests after those that bring the session up to tracing.
Lines AfterStartUp(const Lines& all) {
  auto at = std::find(all.begin(), all.end(), "1 MAN_EVENT_ON Trace\\Log Buffer");
  return at == all.end() ? Lines{} : Lines(at + 1, all.end());
}

Lines Matching(const Lines& all, const std::string& part) {
  Lines kept;
  for (const std::string& r : all)
    if (r.find(part) != std::string::npos) kept.push_back(r);
  return kept;
}

TEST(ChannelEvents, StateEventFallsBackToLineNamesAndListsTheChangedChannel) {
  LiveSession s;
  ASSERT_TRUE(s.Start("adapter handle=1\nmanage 1 names=Line channels=4\n"
                      "await request 1 MAN_EVENT_ON \"State\\Line Event\"\n"
                      "call 1 2 connect out 10 1234\ncall 1 2 idle\n"
                      "await request 1 MAN_READ State\\Line-2 2\n" +
                      kEnd));
  ProcessResult r = s.sim.RunVorn({"-o123"});
  EXPECT_EQ(r.exitCode, 0);
  Lines all = s.Requests();
  EXPECT_EQ(Matching(all, "State"), (Lines{"1 MAN_EVENT_ON State\\B Event", "1 MAN_EVENT_ON State\\Line Event",
                                           "1 MAN_READ State\\Line-2", "1 MAN_READ State\\Line-2"}));
}

TEST(ChannelEvents, LineEventsUntilTheAdapterRefusesAChannel) {
  LiveSession s;
  ASSERT_TRUE(s.Start("adapter handle=1 channels=30\nmanage 1\nawait request 1 MAN_EVENT_ON \"State\\Modem Event\"\n" + kEnd));
  ProcessResult r = s.sim.RunVorn({"-x8"});
  EXPECT_EQ(r.exitCode, 0);
  Lines lines = Matching(s.Requests(), "\\Line");
  ASSERT_EQ(lines.size(), 31u);
  for (int n = 1; n <= 31; ++n) EXPECT_EQ(lines[n - 1], "1 MAN_EVENT_ON State\\B" + std::to_string(n) + "\\Line");
  EXPECT_EQ(Matching(s.Requests(), "Event"),
            (Lines{"1 MAN_EVENT_ON State\\FAX Event", "1 MAN_EVENT_ON State\\Modem Event"}));
}

TEST(ChannelEvents, AnAdapterThatRefusesBothNamesGetsTwoRequests) {
  LiveSession s;
  // It names its channels Line-<n> but refuses Line-1 too; the session then
  // keeps the names B<n>, so the listing a fax call leads to names a
  // directory this adapter does not have.
  ASSERT_TRUE(s.Start("adapter handle=1\nmanage 1 names=Line\nrefuse MAN_EVENT_ON State\\Line-1\\Line 0x01\n"
                      "await request 1 MAN_EVENT_ON \"State\\Modem Event\"\ncall 1 2 fax\n"));
  ProcessResult r = s.sim.RunVorn({"-x8"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(Matching(s.Requests(), "\\Line"),
            (Lines{"1 MAN_EVENT_ON State\\B1\\Line", "1 MAN_EVENT_ON State\\Line-1\\Line"}));
  EXPECT_EQ(Matching(AfterStartUp(s.Requests()), "MAN_READ State"), (Lines{"1 MAN_READ State\\B2\\FAX"}));
  EXPECT_NE(r.out.find("List \"State\\B2\\FAX\" failed [RC=0x1]\n"), std::string::npos);
}

TEST(ChannelEvents, FaxAndModemCallsAreListedWhenTheyEnd) {
  LiveSession s;
  ASSERT_TRUE(s.Start("adapter handle=1 channels=4\nmanage 1\nawait request 1 MAN_EVENT_ON \"State\\Modem Event\"\n"
                      "call 1 3 connect in 20 555\ncall 1 3 fax event=1\ncall 1 3 idle\n"
                      "call 1 4 modem event=1 norm=12 options=0x10\ncall 1 4 modem event=3 reason=5\ncall 1 4 idle\n"
                      "await request 1 MAN_READ State\\B4\\Modem 3\n" +
                      kEnd));
  ProcessResult r = s.sim.RunVorn({"-x8"});
  EXPECT_EQ(r.exitCode, 0);
  // The call's own event lists its part; the line going idle lists it again
  // and forgets the call.
  EXPECT_EQ(Matching(AfterStartUp(s.Requests()), "MAN_READ State"),
            (Lines{"1 MAN_READ State\\B3\\FAX", "1 MAN_READ State\\B3\\FAX", "1 MAN_READ State\\B4\\Modem",
                   "1 MAN_READ State\\B4\\Modem", "1 MAN_READ State\\B4\\Modem"}));
}

}  // namespace
