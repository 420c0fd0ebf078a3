// Helpers for the history tests: a session with a history of a given size,
// entries told apart by their time stamp, and the printed trace read back.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "decode/trace_entry.h"
#include "management/adapter_session.h"
#include "management/scripted_management_driver.h"
#include "management/trace_capture.h"
#include "output/history.h"
#include "support/trace_entry_bytes.h"

// A session on row 0 with handle 1 and a history of `bytes` bytes.
inline void MakeHistorySession(uint32_t bytes) {
  if (sessions[0].history.buffer) std::free(sessions[0].history.buffer);
  ResetFake({1});
  traceSettings.historyBytes = bytes;
  MakeActive(0, kTracing);
  SetupHistory(sessions[0].history, traceSettings.historyBytes);
}

inline void FreeHistory() {
  std::free(sessions[0].history.buffer);
  sessions[0].history.buffer = nullptr;
}

// An entry of record type 0 (its line is the prefix alone) whose time stamp
// is its sequence number, with `dataLength` data bytes.
inline std::vector<uint8_t> NumberedEntry(uint32_t sequence, uint32_t dataLength) {
  return Entry(kNoRecordType, 0, std::vector<uint8_t>(dataLength, 0xA5), sequence);
}

inline void Store(const std::vector<uint8_t>& entry) {
  StoreHistoryEntry(sessions[0].history, 0, MakeByteView(entry.data(), static_cast<uint32_t>(entry.size())));
}

// The line of a numbered entry (sequence numbers below one hour).
inline std::string EntryLine(uint32_t sequence, const char* tag = "[Ctrl 1]") {
  char text[64];
  std::snprintf(text, sizeof text, "%s 0:%04u:%03u - \n", tag, sequence / 1000, sequence % 1000);
  return text;
}

inline const std::string kBeginLine = "[Ctrl 1] 0:0000:000 - ************ begin error trace ************\n";
inline const std::string kEndLine = "[Ctrl 1] 0:0000:000 - ************ end error trace ************\n";

// The sequence numbers the history holds, oldest first, walking from the read
// to the write position; false when the walk leaves the stored data.
inline bool HeldEntries(std::vector<uint32_t>* held) {
  const AdapterSession& s = sessions[0];
  held->clear();
  uint32_t p = s.history.read, wrapEnd = s.history.wrapEnd;
  for (uint32_t steps = 0; p != s.history.write; ++steps) {
    if (steps > s.history.size / 8 || p % 4 != 0 || p + 8 > wrapEnd) return false;
    ByteView entry = MakeByteView(s.history.buffer + p, s.history.size - p);
    held->push_back(U32LEOr(entry, 0));
    p += TraceEntrySpan(entry);
    if (p > wrapEnd) return false;
    if (p == wrapEnd) {
      p = 0;
      wrapEnd = s.history.size;
    }
  }
  return true;
}
