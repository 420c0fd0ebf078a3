#include <pthread.h>
#include <time.h>

#include "platform/platform.h"

namespace {
pthread_mutex_t processLock = PTHREAD_MUTEX_INITIALIZER;
}

void ProcessLockCreate() {}
void ProcessLockTake() { pthread_mutex_lock(&processLock); }
void ProcessLockRelease() { pthread_mutex_unlock(&processLock); }

uint32_t TickCountMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}
