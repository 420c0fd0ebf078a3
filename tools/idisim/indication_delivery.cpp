// Pending reads and queued indications: each indication completes the oldest
// pending read, so reads complete in the order they were queued.
#include <deque>

#include "idisim.h"
#include "platform/posix/idi_wire.h"

namespace {
// slot is sent back as the tag of the completion, and outputLength caps the bytes that completion
// carries.
struct PendingRead {
  uint32_t slot;
  uint32_t outputLength;
};
// Adding to either queue sends nothing by itself; DeliverIndications has to run afterwards to pair
// them.
std::deque<PendingRead> pendingReads;
std::deque<std::vector<uint8_t>> indications;
}  // namespace

void QueueIndication(const uint8_t* data, uint32_t length) {
  if (length > kWireMaxData) length = kWireMaxData;
  indications.emplace_back(data, data + length);
}

void AddPendingRead(uint32_t slot, uint32_t outputLength) { pendingReads.push_back({slot, outputLength}); }

uint32_t PendingReadCount() { return static_cast<uint32_t>(pendingReads.size()); }
uint32_t QueuedIndicationCount() { return static_cast<uint32_t>(indications.size()); }

void DeliverIndications() {
  while (!pendingReads.empty() && !indications.empty() && !ConnectionClosing()) {
    PendingRead read = pendingReads.front();
    pendingReads.pop_front();
    const std::vector<uint8_t>& data = indications.front();
    uint32_t count = static_cast<uint32_t>(data.size());
    // An indication of 300 bytes for a read of 256 sends 256; the other 44 are dropped with the
    // entry, not kept for the next read.
    if (count > read.outputLength) count = read.outputLength;
    SendAnswer(kWireCompletion, read.slot, 0, data.data(), count);
    // data refers into this entry, so it may go only after SendAnswer has returned.
    indications.pop_front();
  }
}

void ClearDelivery() {
  pendingReads.clear();
  indications.clear();
}
