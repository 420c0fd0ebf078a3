/*
 * Frames an error trace with begin and end lines and sets the mark up to which the history prints
 * its entries.
 */
#include "output/error_trace.h"

#include "adapter/selected_adapters.h"
#include "common/trace_settings.h"
#include "output/history_lock.h"

// Called with the history lock held, since the trace text is shared.
void PrintErrorTraceLine(uint32_t row, bool begin) {
  TextOut& out = TraceText();
  TextPrintf(out, ControllerTagFormat(), static_cast<int>(ControllerOfRow(row)));
  TextPuts(out, begin ? " 0:0000:000 - ************ begin error trace ************\n"
                      : " 0:0000:000 - ************ end error trace ************\n");
  TraceTextFlush();
}

void BeginErrorTrace(EntryHistory& h, uint32_t row) {
  HistoryLockTake();
  // A closed history has been printed already.
  if (h.buffer && !h.closed.load()) {
    // While a trace runs, mark differs from size, so another error only moves the end.
    if (h.mark == h.size) PrintErrorTraceLine(row, true);
    h.mark = h.write;
  }
  HistoryLockRelease();
}
