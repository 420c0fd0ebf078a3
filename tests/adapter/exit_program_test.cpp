// ExitProgram closes the files only once the MessageThread cannot write to
// them any more, and also works when the MessageThread itself calls it.
#include <gtest/gtest.h>

#include <cstdio>

#include "adapter/driver_channel.h"
#include "adapter/exit_program.h"
#include "adapter/indication_queue.h"
#include "platform/exit_gate.h"
#include "platform/platform.h"
#include "support/fake_driver.h"
#include "support/run_process.h"

namespace {
// Writes to stderr because EXPECT_EXIT matches its pattern against that stream; the patterns
// thereby also check the order of events.
void Closer() { fputs("closer\n", stderr); }

// Atomic, as the MessageThread sets it while the test's thread polls it.
std::atomic<bool> handlerInside{false};
void (*handlerBody)() = nullptr;

void Consumer(const uint8_t*) {
  // Set before the body runs, so the starting thread can go on while the handler is still busy.
  handlerInside = true;
  handlerBody();
}

// A MessageThread inside its handler, doing body once the exit has begun.
void StartHandlerThatWaitsForTheExit(void (*body)()) {
  fake_driver::Install();
  RegisterExitCloser(Closer);
  // The body and the consumer must be in place before the thread starts and the read completes, or
  // Consumer could call a null pointer.
  handlerBody = body;
  SetIndicationConsumer(Consumer);
  IDI_QueueRead(0, 0);
  MessageThreadCreate(MessageThreadLoop);
  // The first byte must not be 0: a slot with code 0 is not handed to the consumer.
  fake_driver::CompleteRead(0, {4, 1});
  WaitUntil([] { return handlerInside.load(); });
}

void WaitForExit() { WaitUntil(ExitGateExiting); }
}  // namespace

TEST(ExitProgramDeathTest, RunsTheClosersAndEndsWithTheCode) {
  EXPECT_EXIT(
      {
        fake_driver::Install();
        RegisterExitCloser(Closer);
        ExitProgram(3);
      },
      testing::ExitedWithCode(3), "^closer\n$");
}

TEST(ExitProgramDeathTest, WaitsForAHandlerThatIsWriting) {
  EXPECT_EXIT(
      {
        StartHandlerThatWaitsForTheExit([] {
          // The handler writes only after the exit has begun, so its line can come before "closer"
          // only if ExitProgram waits for it.
          WaitForExit();
          fputs("handler wrote\n", stderr);
        });
        ExitProgram(0);
      },
      testing::ExitedWithCode(0), "^handler wrote\ncloser\n$");
}

TEST(ExitProgramDeathTest, AHandlerThatWantsTheLockAfterTheExitBeganStopsThere) {
  EXPECT_EXIT(
      {
        StartHandlerThatWaitsForTheExit([] {
          WaitForExit();
          // This call must not return once the exit has begun; the expected output therefore lacks
          // the handler's line.
          ProcessLockTake();
          fputs("handler wrote after the lock\n", stderr);
          ProcessLockRelease();
        });
        ExitProgram(0);
      },
      testing::ExitedWithCode(0), "^closer\n$");
}

TEST(ExitProgramDeathTest, CalledFromTheMessageThreadItself) {
  // The main thread loops without end, since a statement that completes would fail the death test.
  // The exit with code 5 has to come from the MessageThread.
  EXPECT_EXIT(
      {
        StartHandlerThatWaitsForTheExit([] { ExitProgram(5); });
        for (;;) WaitUntil([] { return false; }, 3600);
      },
      testing::ExitedWithCode(5), "^closer\n$");
}
