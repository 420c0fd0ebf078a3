#include "management/segment_turn.h"

#include "adapter/selected_adapters.h"
#include "common/trace_settings.h"
#include "management/adapter_session.h"
#include "management/listing.h"
#include "output/history_lock.h"
#include "output/trace_log.h"

void CheckSegmentSize() {
  if (!RingSegmentFull()) return;
  // The shutdown flush of the histories may be writing to the segment and
  // composing trace text on the main thread meanwhile.
  HistoryLockTake();
  RotateRingSegments();
  TextOut& out = TraceText();
  for (uint32_t row = 0; row < kMaxAdapters; ++row)
    if (sessions[row].cardKnown) ComposeCardInfo(out, row, sessions[row].handle, "[Ctrl %d]");
  TraceTextFlush();
  HistoryLockRelease();
}
