/*
 * Answers driver calls inside the test process through a table of functions that Install sets as
 * the transport. Exchange replies at once from the scripted globals. Reads take two sides:
 * StartRead parks the caller's buffer in a slot, CompleteRead fills it for the test, and WaitRead
 * then gives the byte count to the waiting thread. One mutex guards the slots, the operation list
 * and the failure state, and one condition variable wakes both sides.
 */
#include "support/fake_driver.h"

#include <condition_variable>
#include <cstring>
#include <mutex>

namespace fake_driver {

// Install resets these, so script them after it, and before another thread can read them, as tests
// set them without the mutex.
std::vector<FakeAdapter> adapters;
int openResult = 0, registerStatus = 0, getHandlesStatus = 0, queueReadStatus = kStatusPending;
int getHandlesBytes = -1;

namespace {
// Never destroyed: MessageThreads of earlier tests may still wait on them
// when the test program ends.
std::mutex& mutex = *new std::mutex;
std::condition_variable& changed = *new std::condition_variable;
std::vector<uint32_t> operations;
// A read is pending from StartRead to CompleteRead, then completed until WaitRead takes it. The
// buffer belongs to the caller and must outlive the pending read.
struct Slot {
  uint8_t* buffer = nullptr;
  uint32_t capacity = 0;
  bool pending = false;
  bool completed = false;
  uint32_t count = 0;
  int starts = 0;
};
Slot slots[kIndicationSlots];
bool readsFail = false;
int failedWaits = 0;

void Note(uint32_t operation) {
  std::lock_guard<std::mutex> hold(mutex);
  operations.push_back(operation);
}

int Open(const char*) { return openResult; }
int Close() { return 0; }

int Exchange(const IoctlControlBlock& block, void* output, uint32_t outputLength, uint32_t* byteCount) {
  Note(block.operation);
  *byteCount = 0;
  uint8_t* out = static_cast<uint8_t*>(output);
  switch (block.operation) {
    case kOpRegister: return registerStatus;
    case kOpGetHandles: {
      uint32_t n = 0;
      for (const FakeAdapter& a : adapters) {
        // Only whole 8-byte records are written: room for 20 bytes takes two adapters, 16 bytes.
        if (n + 8 > outputLength) break;
        out[n] = a.type;
        out[n + 1] = a.channels;
        out[n + 2] = static_cast<uint8_t>(a.flags);
        out[n + 3] = static_cast<uint8_t>(a.flags >> 8);
        // Lowest byte first, like the flags: handle 0x01020304 becomes 04 03 02 01.
        for (int i = 0; i < 4; ++i) out[n + 4 + i] = static_cast<uint8_t>(a.handle >> (8 * i));
        n += 8;
      }
      *byteCount = getHandlesBytes >= 0 ? static_cast<uint32_t>(getHandlesBytes) : n;
      return getHandlesStatus;
    }
    case kOpGetAdapterName:
      for (const FakeAdapter& a : adapters) {
        // A handle that matches no adapter still succeeds, with a byte count of 0.
        if (a.handle != block.argument) continue;
        uint32_t n = static_cast<uint32_t>(a.name.size() < outputLength ? a.name.size() : outputLength);
        std::memcpy(out, a.name.data(), n);
        *byteCount = n;
      }
      return 0;
    default: return 0;
  }
}

int StartRead(uint32_t slot, const IoctlControlBlock& block, void* output, uint32_t outputLength) {
  // Note locks the same non-recursive mutex, so it must run before the lock here. A refused read
  // is therefore listed too, but not counted as a start.
  Note(block.operation);
  std::lock_guard<std::mutex> hold(mutex);
  if (queueReadStatus != kStatusPending) return queueReadStatus;
  Slot& s = slots[slot];
  s.buffer = static_cast<uint8_t*>(output);
  s.capacity = outputLength;
  s.pending = true;
  s.completed = false;
  ++s.starts;
  changed.notify_all();
  return kStatusPending;
}

int WaitRead(uint32_t slot, uint32_t* byteCount) {
  std::unique_lock<std::mutex> hold(mutex);
  Slot& s = slots[slot];
  changed.wait(hold, [&] { return s.completed || readsFail; });
  // A read completed before FailReads is still delivered; only the waits after it fail.
  if (!s.completed) {
    ++failedWaits;
    return kStatusAborted;
  }
  s.completed = false;
  *byteCount = s.count;
  return 0;
}

const DriverTransport transport = {Open, Close, Exchange, StartRead, WaitRead, nullptr};
}  // namespace

void Install() {
  std::lock_guard<std::mutex> hold(mutex);
  adapters.clear();
  openResult = registerStatus = getHandlesStatus = 0;
  queueReadStatus = kStatusPending;
  getHandlesBytes = -1;
  operations.clear();
  for (Slot& s : slots) s = Slot{};
  readsFail = false;
  failedWaits = 0;
  SetDriverTransport(&transport);
}

std::vector<uint32_t> Operations() {
  std::lock_guard<std::mutex> hold(mutex);
  return operations;
}

int ReadStarts(uint32_t slot) {
  std::lock_guard<std::mutex> hold(mutex);
  return slots[slot].starts;
}

void CompleteRead(uint32_t slot, const std::vector<uint8_t>& bytes) {
  std::unique_lock<std::mutex> hold(mutex);
  Slot& s = slots[slot];
  // A second completion cannot overwrite the first, but this blocks for good if the slot is never
  // started again.
  changed.wait(hold, [&] { return s.pending; });
  std::memset(s.buffer, 0, s.capacity);
  std::memcpy(s.buffer, bytes.data(), bytes.size() < s.capacity ? bytes.size() : s.capacity);
  s.count = static_cast<uint32_t>(bytes.size());
  s.pending = false;
  s.completed = true;
  // All slots share one condition variable, so waking a single thread could pick a waiter of
  // another slot.
  changed.notify_all();
}

int FailedWaits() {
  std::lock_guard<std::mutex> hold(mutex);
  return failedWaits;
}

void FailReads() {
  std::lock_guard<std::mutex> hold(mutex);
  readsFail = true;
  changed.notify_all();
}

}  // namespace fake_driver
