// Error-trace history: the most recent trace entries of a session, printed
// only when a fax or modem call fails.
#pragma once

#include <atomic>
#include <cstdint>

#include "common/byte_view.h"

// One session's history, held by the session: a ring of whole entries.
struct EntryHistory {
  uint8_t* buffer = nullptr;  // none: the session runs without history
  uint32_t size = 0;
  uint32_t write = 0;
  uint32_t read = 0;
  uint32_t wrapEnd = 0;  // where the older data stops once the write position wrapped
  uint32_t mark = 0;     // write position at the last error; size while no error trace runs
  // Set when the session shuts down (its history has been or is being
  // printed): no entry is kept and no error trace begins from then on.
  std::atomic<bool> closed{false};
};

// Start-up: a history of `bytes` bytes. When the memory cannot be had, or
// `bytes` is below the minimum, the session runs without one.
void SetupHistory(EntryHistory& history, uint32_t bytes);

// Every field back to its start value (the buffer is not freed).
void ClearHistory(EntryHistory& history);

// Keeps one entry (its span) of the adapter in `row`, dropping the oldest
// ones; without a buffer the entry is printed at once.
void StoreHistoryEntry(EntryHistory& history, uint32_t row, ByteView entry);

// Shutdown: closes the history and completes a running error trace with what
// the history holds.
void FlushHistory(EntryHistory& history, uint32_t row);

// The smallest history that works: two entries of the largest span and room
// to spare, so that storing never has to empty it.
constexpr uint32_t kMinHistoryBytes = 8192;
