// vorn on a terminal: single keys without echo, and the terminal given back
// as it was on every way out.
#include <gtest/gtest.h>

#include <signal.h>

#include "startup/expected_text.h"
#include "support/idisim_run.h"
#include "support/terminal_process.h"

namespace {
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}
}  // namespace

TEST(Terminal, KeysWithoutEnterAndTheTerminalRestoredOnEveryEnd) {
  struct Case {
    const char* name;
    int signalNumber;  // 0: press q
    int exitCode;
  } cases[] = {{"q", 0, 0}, {"SIGTERM", SIGTERM, 0}, {"SIGINT", SIGINT, 0}, {"SIGQUIT", SIGQUIT, 128 + SIGQUIT}};
  for (const Case& c : cases) {
    IdisimRun sim;
    ASSERT_TRUE(sim.Start("adapter handle=1\nadapter handle=2\n"));
    TerminalProcess vorn;
    ASSERT_TRUE(vorn.Start({BinaryPath("vorn")}, {"ORVEL_IDI_DEVICE=" + sim.Device()}, sim.Directory()));
    // The adapter prompt reads a line, with echo.
    ASSERT_TRUE(WaitUntil([&] { return vorn.Output().find(kPrompt) != std::string::npos; })) << c.name;
    vorn.Type("2\n");
    ASSERT_TRUE(WaitUntil([&] { return vorn.InKeyMode(); })) << c.name;
    // One key, no Enter: the help again.
    vorn.Type("?");
    ASSERT_TRUE(WaitUntil([&] { return Count(vorn.Output(), "VORN online options:") == 2; })) << c.name;
    if (c.signalNumber)
      vorn.Signal(c.signalNumber);
    else
      vorn.Type("q");
    EXPECT_EQ(vorn.Wait(), c.exitCode) << c.name;
    EXPECT_TRUE(vorn.Restored()) << c.name;
    EXPECT_EQ(vorn.Output().find("?VORN online"), std::string::npos);  // the key was not echoed
    sim.Finish();
  }
}

TEST(Terminal, QuitSignalAtTheAdapterPromptEndsWithExitCodeZero) {
  IdisimRun sim;
  ASSERT_TRUE(sim.Start("adapter handle=1\nadapter handle=2\n"));
  TerminalProcess vorn;
  ASSERT_TRUE(vorn.Start({BinaryPath("vorn")}, {"ORVEL_IDI_DEVICE=" + sim.Device()}, sim.Directory()));
  ASSERT_TRUE(WaitUntil([&] { return vorn.Output().find(kPrompt) != std::string::npos; }));
  vorn.Signal(SIGTERM);
  EXPECT_EQ(vorn.Wait(), 0);
  EXPECT_TRUE(vorn.Restored());
  EXPECT_EQ(vorn.Output().find("VORN online options:"), std::string::npos);
  EXPECT_EQ(sim.Finish().exitCode, 0);
}
