#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "adapter/driver_channel.h"
#include "adapter/exit_program.h"
#include "common/console_line.h"
#include "platform/exit_gate.h"
#include "platform/platform.h"

namespace {
void (*closers[kMaxExitClosers])() = {};
int closerCount = 0;
std::atomic<bool> exitOwned{false};
std::atomic<bool> hungExitOwned{false};
// How long a hung exit lets the MessageThread finish the entry it prints.
constexpr uint32_t kHungQuietMs = 500;
}  // namespace

int RegisterExitCloser(void (*closer)()) {
  if (closerCount >= kMaxExitClosers) return 1;
  closers[closerCount++] = closer;
  return 0;
}

void ExitProgram(int code) {
  // One exit at a time: a thread that comes second stops where it is and
  // leaves the rest to the first.
  if (exitOwned.exchange(true)) ExitGateStopForever();

  // With ProcessLock held no request of the other thread is under way, and
  // the main thread cannot be writing the trace (it writes only under the
  // lock). A MessageThread that wants the lock from now on stops at it.
  if (!ProcessLockHeldByCaller()) ProcessLockTake();
  ExitGateBeginExit();

  // Closing the device ends the reads still pending; the MessageThread's wait
  // fails and the thread ends.
  VxD_Close();
  // The MessageThread may be in the middle of an indication, writing without
  // the lock; the files are closed only once it cannot write any more.
  if (!OnMessageThread()) ExitGateWaitQuiet();
  MessageThreadCloseHandle();

  for (int i = 0; i < closerCount; ++i) closers[i]();
  ConsoleRestore();
  fflush(stdout);
  fflush(stderr);
  std::_Exit(code & 0xFFFF);
}

void ExitProgramHung(const char* line) {
  if (hungExitOwned.exchange(true)) ExitGateStopForever();
  // No handler starts from now on, and a MessageThread that gets ProcessLock
  // stops there. The files are flushed but not closed: a thread stuck in a
  // request might still touch them before the process is gone.
  ExitGateBeginExit();
  if (!OnMessageThread()) ExitGateWaitQuietFor(kHungQuietMs);
  ConsoleRestore();
  ConsoleLineEnd();
  fputs(line, stdout);
  fflush(nullptr);
  std::_Exit(1);
}
