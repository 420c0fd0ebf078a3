// The state of one selected adapter, one per row of SelectedAdapters.
#pragma once

#include <atomic>
#include <cstdint>

#include "adapter/selected_adapters.h"
#include "management/request_block.h"
#include "output/history.h"
#include "output/selective_window.h"

constexpr uint32_t kCallChannels = 31;
constexpr uint32_t kCardTextSize = 80;

enum SessionState : uint16_t {
  kAwaitProbeListing = 0,  // entity assigned; the answer to the start-up probe is awaited
  kAwaitTraceListing = 1,  // trace directory selected; its listing is awaited
  kLogOpen = 2,            // log open; trace delivery off
  kDeliveryRequested = 3,  // "Trace\Log Buffer" events on; the first trace indication is awaited
  kTracing = 4,
  kShuttingDown = 5,       // every indication is ignored
};

enum CallType : uint8_t { kNoCall = 0, kFaxCall = 1, kModemCall = 2 };

// Bytes of lastRc.
constexpr uint32_t kRcEntityId = 0;
constexpr uint32_t kRcReturnCode = 2;

struct AdapterSession {
  uint32_t handle = 0;
  RequestBlock requestBlock = {};
  uint8_t lastRc[4] = {};
  // Read without ProcessLock by the MessageThread (state, events line) while
  // the main thread changes them under the lock.
  std::atomic<bool> active{false};
  std::atomic<uint16_t> state{0};
  uint8_t lineMode = 0;  // 0: channel directories "B<n>", 1: "Line-<n>"
  std::atomic<int32_t> eventCount{0};
  uint8_t callType[kCallChannels + 1] = {};  // index 1..31
  bool faxEventSkip = false;
  bool modemEventSkip = false;

  EntryHistory history;  // the error-trace history

  // Card information, kept from listing to listing.
  bool cardKnown = false;
  uint16_t cardType = 0;
  int32_t serialNumber = 0;
  char protocolBuild[kCardTextSize] = {};
  char dspCodeBuild[kCardTextSize] = {};

  SelectiveWindow window;  // the open selective-trace window
};

extern AdapterSession sessions[kMaxAdapters];

// Shared by all sessions: entries without time stamp.
extern bool tickStampActive;
extern int32_t zeroStampCount;

inline uint8_t EntityId(const AdapterSession& s) { return s.lastRc[kRcEntityId]; }
inline uint8_t ReturnCode(const AdapterSession& s) { return s.lastRc[kRcReturnCode]; }

// Every session back to its start values (the history buffers are not freed;
// used at start and by tests).
void ResetSessions();
