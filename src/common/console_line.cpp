#include "common/console_line.h"

#include <atomic>

namespace {
// The MessageThread writes the events line; either thread prints messages.
std::atomic<FILE*> openStream{nullptr};
}  // namespace

void ConsoleLineOpened(FILE* stream) { openStream.store(stream); }

void ConsoleLineEnd() {
  if (FILE* stream = openStream.exchange(nullptr)) std::fputc('\n', stream);
}

void ConsoleLineForget() { openStream.store(nullptr); }
