/*
 * Starts the message thread and lets any thread ask whether it is that one. The body travels
 * through a static pointer, stored before the thread is created.
 */
#include <pthread.h>
#include <signal.h>

#include "platform/platform.h"

namespace {
pthread_t messageThread;
bool messageThreadExists = false;
thread_local bool onMessageThread = false;
void (*messageThreadBody)() = nullptr;

void* MessageThreadStart(void*) {
  onMessageThread = true;
  messageThreadBody();
  return nullptr;
}
}  // namespace

int MessageThreadCreate(void (*body)()) {
  messageThreadBody = body;
  // The quit signals go to the main thread, whose key wait they wake.
  sigset_t quit, previous;
  sigemptyset(&quit);
  sigaddset(&quit, SIGINT);
  sigaddset(&quit, SIGTERM);
  sigaddset(&quit, SIGHUP);
  sigaddset(&quit, SIGTSTP);
  sigaddset(&quit, SIGCONT);
  // A new thread inherits its creator's mask, so blocking before the create leaves no moment when
  // it could take one of these signals.
  pthread_sigmask(SIG_BLOCK, &quit, &previous);
  int status = pthread_create(&messageThread, nullptr, MessageThreadStart, nullptr);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (status != 0) return status;
  messageThreadExists = true;
  return 0;
}

void MessageThreadCloseHandle() {
  if (!messageThreadExists) return;
  // Detaching does not stop the thread; it only gives up joining it.
  pthread_detach(messageThread);
  messageThreadExists = false;
}

bool OnMessageThread() { return onMessageThread; }
