// Helpers for the history tests: a session with a history of a given size,
// entries told apart by their time stamp, and the printed trace read back.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "decode/trace_entry.h"
#include "management/adapter_session.h"
#include "management/fake_driver.h"
#include "management/trace_capture.h"
#include "output/history.h"

// A session on row 0 with handle 1 and a history of `bytes` bytes.
inline void MakeHistorySession(uint32_t bytes) {
  if (sessions[0].historyBuffer) std::free(sessions[0].historyBuffer);
  ResetFake({1});
  traceSettings.historyBytes = bytes;
  MakeActive(0, kTracing);
  SetupHistory(0);
}

inline void FreeHistory() {
  std::free(sessions[0].historyBuffer);
  sessions[0].historyBuffer = nullptr;
}

// An entry of record type 0 (its line is the prefix alone) whose time stamp
// is its sequence number, with `dataLength` data bytes.
inline std::vector<uint8_t> NumberedEntry(uint32_t sequence, uint32_t dataLength) {
  std::vector<uint8_t> e(8 + dataLength, 0xA5);
  for (int i = 0; i < 4; ++i) e[i] = static_cast<uint8_t>(sequence >> (8 * i));
  e[4] = static_cast<uint8_t>(dataLength);
  e[5] = static_cast<uint8_t>(dataLength >> 8);
  e[6] = 0;
  e[7] = 0;
  return e;
}

inline void Store(const std::vector<uint8_t>& entry) {
  StoreHistoryEntry(0, MakeByteView(entry.data(), static_cast<uint32_t>(entry.size())));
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
  uint32_t p = s.historyRead, wrapEnd = s.historyWrapEnd;
  for (uint32_t steps = 0; p != s.historyWrite; ++steps) {
    if (steps > s.historySize / 8 || p % 4 != 0 || p + 8 > wrapEnd) return false;
    ByteView entry = MakeByteView(s.historyBuffer + p, s.historySize - p);
    held->push_back(U32LEOr(entry, 0));
    p += TraceEntrySpan(entry);
    if (p > wrapEnd) return false;
    if (p == wrapEnd) {
      p = 0;
      wrapEnd = s.historySize;
    }
  }
  return true;
}
