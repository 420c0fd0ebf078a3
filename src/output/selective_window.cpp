/*
 * Remembers the call that a selective trace follows and prints the lines that mark its edges. Both
 * lines show the stored direction and number, so OpenWindow has to fill the window first.
 */
#include "output/selective_window.h"

#include <cstring>

#include "common/trace_settings.h"
#include "output/history_lock.h"

void OpenWindow(SelectiveWindow& w, uint8_t channel, bool outgoing, const char* digits, uint32_t length) {
  w.active = true;
  w.channel = channel;
  w.outgoing = outgoing;
  // One byte stays free for the terminating zero: of 60 digits the first 48 are kept.
  if (length > kSelectiveNumberSize - 1) length = kSelectiveNumberSize - 1;
  std::memcpy(w.number, digits, length);
  w.number[length] = 0;
}

void PrintSelectiveWindowLine(const SelectiveWindow& w, uint32_t number, bool begin) {
  char direction[2] = {w.outgoing ? 'o' : 'i', 0};
  // The history lock keeps this line apart from a history printed at shutdown.
  HistoryLockTake();
  TextOut& out = TraceText();
  TextPrintf(out, ControllerTagFormat(), static_cast<int>(number));
  TextPuts(out, begin ? " 0:0000:000 - ************ begin selective trace " : " 0:0000:000 - ************* end selective trace ");
  TextPuts(out, direction);
  TextPuts(out, " '");
  TextPuts(out, w.number);
  TextPuts(out, begin ? "' ************\n" : "' *************\n");
  // Flushed while the lock is still held, so the line goes out whole.
  TraceTextFlush();
  HistoryLockRelease();
}
