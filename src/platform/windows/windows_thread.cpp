/*
 * Starts one thread running a given body and lets code ask, through a thread-local flag, whether
 * it runs there.
 */
#include <windows.h>

#include "platform/platform.h"

namespace {
HANDLE messageThread = nullptr;
thread_local bool onMessageThread = false;
void (*messageThreadBody)() = nullptr;

DWORD WINAPI MessageThreadStart(LPVOID) {
  onMessageThread = true;
  messageThreadBody();
  return 0;
}
}  // namespace

int MessageThreadCreate(void (*body)()) {
  // Stored before CreateThread, because the new thread may call it before CreateThread returns.
  messageThreadBody = body;
  DWORD id = 0;
  messageThread = CreateThread(nullptr, 0, MessageThreadStart, nullptr, 0, &id);
  return messageThread ? 0 : static_cast<int>(GetLastError());
}

void MessageThreadCloseHandle() {
  if (!messageThread) return;
  CloseHandle(messageThread);
  messageThread = nullptr;
}

bool OnMessageThread() { return onMessageThread; }
