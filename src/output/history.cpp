#include "output/history.h"

#include <cstdlib>
#include <cstring>

#include "common/trace_settings.h"
#include "decode/trace_entry.h"
#include "management/adapter_session.h"
#include "output/error_trace.h"
#include "output/history_lock.h"
#include "output/print_trace_entry.h"

// The history is a ring of whole entries, each at an offset that is a
// multiple of 4 and never running over the end of the buffer. An entry that
// does not fit at the end goes to offset 0, and historyWrapEnd then tells
// where the older data stops. historyMark is the write position at the last
// error (historySize while no error trace runs): from the error on, every
// entry pushed out is printed first, until the drop position reaches the mark.

static_assert(kMinHistoryBytes > 2 * kMaxEntrySpan, "a history must hold two entries of any span");

namespace {

ByteView StoredEntry(const AdapterSession& s, uint32_t at) {
  return SubView(MakeByteView(s.historyBuffer, s.historySize), at, kMaxEntrySpan);
}

// Drops the entry at p and returns where the next one begins.
uint32_t DropOldest(uint32_t row, uint32_t p) {
  AdapterSession& s = sessions[row];
  ByteView entry = StoredEntry(s, p);
  uint32_t span = TraceEntrySpan(entry);
  bool running = s.historyMark != s.historySize;
  if (running) PrintTraceEntry(row, SubView(entry, 0, span));
  p += span;
  // An error just before the write position wrapped leaves the mark at the
  // end of the older data; reaching that end is reaching the mark, even
  // though the drop position goes on at 0.
  bool reached = p == s.historyMark;
  if (p == s.historyWrapEnd) {
    p = 0;
    s.historyWrapEnd = s.historySize;
  }
  if (running && (reached || p == s.historyMark)) {
    PrintErrorTraceLine(row, false);
    s.historyMark = s.historySize;
  }
  return p;
}

// Room for an entry of span L at the write position (or at 0 when it does not
// fit before the end) without the write position reaching the read position.
bool NeedsRoom(const AdapterSession& s, uint32_t p, uint32_t L) {
  uint32_t w = s.historyWrite;
  uint32_t left = s.historySize - w;
  if (w < p) return p - w <= L;
  if (left < L) return p <= L;
  if (left == L) return p == 0;
  return false;
}

void Store(uint32_t row, ByteView entry) {
  AdapterSession& s = sessions[row];
  uint32_t L = TraceEntrySpan(entry);
  uint32_t p = s.historyRead;
  while (NeedsRoom(s, p, L)) p = DropOldest(row, p);
  if (p == s.historyWrite) {
    // Every entry had to go (large entries in a small history, all of them
    // beginning before the end of the new one): the ring starts afresh, so
    // that the read position never rests where no entry begins.
    p = s.historyWrite = 0;
    s.historyWrapEnd = s.historySize;
  }
  s.historyRead = p;
  if (s.historySize - s.historyWrite < L) {
    s.historyWrapEnd = s.historyWrite;
    s.historyWrite = 0;
  }
  // Only the bytes the indication holds are copied; the rest of the span is
  // cleared, so that the stored length always gives the stored span again.
  uint8_t* to = s.historyBuffer + s.historyWrite;
  uint32_t present = entry.size < L ? entry.size : L;
  if (present) std::memcpy(to, entry.data, present);
  if (present < L) std::memset(to + present, 0, L - present);
  if (!ViewHas(entry, 4, 2)) to[4] = to[5] = 0;
  if (s.historySize - s.historyWrite == L)
    s.historyWrite = 0;
  else
    s.historyWrite += L;
}

}  // namespace

void SetupHistory(uint32_t row) {
  AdapterSession& s = sessions[row];
  uint32_t bytes = traceSettings.historyBytes;
  s.historyBuffer = nullptr;
  s.historySize = s.historyWrite = s.historyRead = s.historyWrapEnd = s.historyMark = 0;
  if (bytes < kMinHistoryBytes) return;
  // Allocated once and never freed; a failure leaves the row without history.
  auto* buffer = static_cast<uint8_t*>(std::malloc(bytes));
  if (!buffer) return;
  s.historyBuffer = buffer;
  s.historySize = s.historyWrapEnd = s.historyMark = bytes;
}

void StoreHistoryEntry(uint32_t row, ByteView entry) {
  AdapterSession& s = sessions[row];
  if (!s.historyBuffer) {
    PrintTraceEntry(row, entry);
    return;
  }
  HistoryLockTake();
  // Once the session is shutting down its history has been or is being
  // printed; later entries are not kept.
  if (s.state.load() != kShuttingDown) Store(row, entry);
  HistoryLockRelease();
}

void FlushHistory(uint32_t row) {
  AdapterSession& s = sessions[row];
  if (!s.historyBuffer) return;
  HistoryLockTake();
  uint32_t p = s.historyRead;
  // Every span is at least 8 bytes, so this many drops go once round at most.
  uint32_t limit = s.historySize / 8 + 1;
  while (p != s.historyWrite && limit-- > 0) p = DropOldest(row, p);
  s.historyRead = p;
  HistoryLockRelease();
}
