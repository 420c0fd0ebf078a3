#include <windows.h>

#include <atomic>
#include <cstring>

#include "platform/platform.h"

namespace {

// Written by the program, read by the control handler (a thread of its own):
// a slot's name is complete before its flag is set.
char names[kQuitRemovalSlots][kQuitRemovalNameMax];
std::atomic<bool> inUse[kQuitRemovalSlots];

// The files are created shared for deletion, so they go although the main
// thread still holds them open. Returning FALSE hands the event to the
// system's handler, which ends the process as it ends it for Ctrl-C.
BOOL WINAPI OnConsoleControl(DWORD) {
  for (uint32_t i = 0; i < kQuitRemovalSlots; ++i)
    if (inUse[i].load()) DeleteFileA(names[i]);
  return FALSE;
}

}  // namespace

void QuitRemovalInstall() { SetConsoleCtrlHandler(OnConsoleControl, TRUE); }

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
