#include "output/history.h"

#include <cstdlib>
#include <cstring>

#include "decode/trace_entry.h"
#include "output/error_trace.h"
#include "output/history_lock.h"
#include "output/print_trace_entry.h"

// The history is a ring of whole entries, each at an offset that is a
// multiple of 4 and never running over the end of the buffer. An entry that
// does not fit at the end goes to offset 0, and wrapEnd then tells where the
// older data stops. mark is the write position at the last error (size while
// no error trace runs): from the error on, every entry pushed out is printed
// first, until the drop position reaches the mark.

static_assert(kMinHistoryBytes > 2 * kMaxEntrySpan, "a history must hold two entries of any span");

namespace {

ByteView StoredEntry(const EntryHistory& h, uint32_t at) {
  return SubView(MakeByteView(h.buffer, h.size), at, kMaxEntrySpan);
}

// Drops the entry at p and returns where the next one begins.
uint32_t DropOldest(EntryHistory& h, uint32_t row, uint32_t p) {
  ByteView entry = StoredEntry(h, p);
  uint32_t span = TraceEntrySpan(entry);
  bool running = h.mark != h.size;
  if (running) PrintTraceEntry(row, SubView(entry, 0, span));
  p += span;
  // An error just before the write position wrapped leaves the mark at the
  // end of the older data; reaching that end is reaching the mark, even
  // though the drop position goes on at 0.
  bool reached = p == h.mark;
  if (p == h.wrapEnd) {
    p = 0;
    h.wrapEnd = h.size;
  }
  if (running && (reached || p == h.mark)) {
    PrintErrorTraceLine(row, false);
    h.mark = h.size;
  }
  return p;
}

// Room for an entry of span L at the write position (or at 0 when it does not
// fit before the end) without the write position reaching the read position.
bool NeedsRoom(const EntryHistory& h, uint32_t p, uint32_t L) {
  uint32_t w = h.write;
  uint32_t left = h.size - w;
  if (w < p) return p - w <= L;
  if (left < L) return p <= L;
  if (left == L) return p == 0;
  return false;
}

void Store(EntryHistory& h, uint32_t row, ByteView entry) {
  uint32_t L = TraceEntrySpan(entry);
  uint32_t p = h.read;
  while (NeedsRoom(h, p, L)) p = DropOldest(h, row, p);
  if (p == h.write) {
    // Every entry had to go (large entries in a small history, all of them
    // beginning before the end of the new one): the ring starts afresh, so
    // that the read position never rests where no entry begins.
    p = h.write = 0;
    h.wrapEnd = h.size;
  }
  h.read = p;
  if (h.size - h.write < L) {
    h.wrapEnd = h.write;
    h.write = 0;
  }
  // Only the bytes the indication holds are copied; the rest of the span is
  // cleared, so that the stored length always gives the stored span again.
  uint8_t* to = h.buffer + h.write;
  uint32_t present = entry.size < L ? entry.size : L;
  if (present) std::memcpy(to, entry.data, present);
  if (present < L) std::memset(to + present, 0, L - present);
  if (!ViewHas(entry, 4, 2)) to[4] = to[5] = 0;
  if (h.size - h.write == L)
    h.write = 0;
  else
    h.write += L;
}

}  // namespace

void ClearHistory(EntryHistory& h) {
  h.buffer = nullptr;
  h.size = h.write = h.read = h.wrapEnd = h.mark = 0;
  h.closed = false;
}

void SetupHistory(EntryHistory& h, uint32_t bytes) {
  ClearHistory(h);
  if (bytes < kMinHistoryBytes) return;
  // Allocated once and never freed; a failure leaves the row without history.
  auto* buffer = static_cast<uint8_t*>(std::malloc(bytes));
  if (!buffer) return;
  h.buffer = buffer;
  h.size = h.wrapEnd = h.mark = bytes;
}

void StoreHistoryEntry(EntryHistory& h, uint32_t row, ByteView entry) {
  if (!h.buffer) {
    PrintTraceEntry(row, entry);
    return;
  }
  HistoryLockTake();
  if (!h.closed.load()) Store(h, row, entry);
  HistoryLockRelease();
}

void FlushHistory(EntryHistory& h, uint32_t row) {
  h.closed = true;
  if (!h.buffer) return;
  HistoryLockTake();
  uint32_t p = h.read;
  // Every span is at least 8 bytes, so this many drops go once round at most.
  uint32_t limit = h.size / 8 + 1;
  while (p != h.write && limit-- > 0) p = DropOldest(h, row, p);
  h.read = p;
  HistoryLockRelease();
}
