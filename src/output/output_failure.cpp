#include "output/output_failure.h"

#include <atomic>

#include "adapter/driver_channel.h"

namespace {
// Set at start-up; read by whichever thread meets the error.
std::atomic<void (*)()> failureExit{nullptr};
}  // namespace

void SetOutputFailureExit(void (*exit)()) { failureExit.store(exit); }

void ExitAfterOutputFailure() {
  if (void (*exit)() = failureExit.load()) exit();
  ExitProgram(1);
}
