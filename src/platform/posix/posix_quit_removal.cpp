#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/platform.h"

namespace {

// Written by the program, read by the signal handler: a slot's name is
// complete before its flag is set, and no longer read once it is cleared.
char names[kQuitRemovalSlots][kQuitRemovalNameMax];
std::atomic<bool> inUse[kQuitRemovalSlots];

void OnQuitSignal(int signalNumber) {
  for (uint32_t i = 0; i < kQuitRemovalSlots; ++i)
    if (inUse[i].load()) unlink(names[i]);
  // The signal's own end: its exit status is the one the caller expects.
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

}  // namespace

void QuitRemovalInstall() {
  struct sigaction quit = {};
  quit.sa_handler = OnQuitSignal;
  sigemptyset(&quit.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&quit.sa_mask, s);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction before = {};
    // A signal that is ignored (nohup, a background job's SIGINT) stays so.
    if (sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(s, &quit, nullptr);
  }
}

bool QuitRemovalSet(uint32_t slot, const char* name) {
  size_t n = std::strlen(name);
  if (slot >= kQuitRemovalSlots || n >= kQuitRemovalNameMax) return false;
  inUse[slot].store(false);
  std::memcpy(names[slot], name, n + 1);
  inUse[slot].store(true);
  return true;
}

void QuitRemovalClear(uint32_t slot) {
  if (slot < kQuitRemovalSlots) inUse[slot].store(false);
}
