// vorn on a terminal: a keyboard prompt reads its line with echo and line
// editing, and single keys work again afterwards.
#include <gtest/gtest.h>

#include "live_session.h"
#include "support/terminal_process.h"

TEST(TerminalPrompt, LineWithEchoThenSingleKeysAgain) {
  LiveSession s;
  ASSERT_TRUE(s.Start("adapter handle=1\nmanage 1\n"));
  TerminalProcess vorn;
  ASSERT_TRUE(vorn.Start({BinaryPath("vorn")}, {"ORVEL_IDI_DEVICE=" + s.sim.Device()}, s.sim.Directory()));
  ASSERT_TRUE(WaitUntil([&] { return vorn.InKeyMode(); }));
  ASSERT_TRUE(s.WaitFor("1 MAN_READ Trace", 3));
  vorn.Type("l");
  ASSERT_TRUE(WaitUntil([&] { return vorn.Output().find("Enter the new trace buffer size") != std::string::npos; }));
  ASSERT_TRUE(WaitUntil([&] { return !vorn.InKeyMode(); }));
  // The terminal's own line editing: the 9 is taken back before Enter.
  vorn.Type("1209\x7f\n");
  ASSERT_TRUE(s.WaitFor("1 MAN_WRITE Trace\\Max Log Length 7800"));
  EXPECT_NE(vorn.Output().find("120"), std::string::npos);  // echoed
  EXPECT_NE(vorn.Output().find("  Using the B-ch trace length of 120 bytes"), std::string::npos);
  ASSERT_TRUE(WaitUntil([&] { return vorn.InKeyMode(); }));
  vorn.Type("b");  // one key, no Enter
  ASSERT_TRUE(s.WaitFor("1 MAN_WRITE Trace\\B-Ch# Enable 00000000"));
  vorn.Type("q");
  EXPECT_EQ(vorn.Wait(), 0);
  EXPECT_TRUE(vorn.Restored());
}
