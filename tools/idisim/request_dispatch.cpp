// The six driver operations as the emulated driver answers them.
#include <cstring>

#include "idisim.h"
#include "platform/posix/idi_wire.h"

namespace {
// Carries out the operations a client sends. DispatchRequest and DispatchRead both decode the
// control block, log and count the operation, and let a fail rule refuse or hold it before any
// work is done. A send request goes to the registered hooks first and to BaseSendRequest if none
// takes it; its result waits in the adapter's lastRc until kOpGetLastRc fetches it. A read is
// parked and completed later by an indication.
constexpr uint32_t kStatusInvalidFunction = 1;   // ERROR_INVALID_FUNCTION
constexpr uint32_t kStatusInvalidParameter = 87;  // ERROR_INVALID_PARAMETER

std::vector<SendRequestHook> sendRequestHooks;
uint32_t requestCount = 0;
uint32_t operationCounts[8] = {};

// Operation numbers from 8 up have no counter of their own and appear only in the total.
void Count(uint32_t operation) {
  ++requestCount;
  if (operation < 8) ++operationCounts[operation];
}

// Without a management interface of its own the driver answers ASSIGN with an
// entity Id and ASSIGN_OK, REMOVE by dropping the entity, and everything else
// with success.
void BaseSendRequest(SimAdapter& adapter, ByteView request) {
  uint8_t code = U8Or(request, 0);
  if (code == 1) {
    adapter.lastRc[0] = static_cast<uint8_t>(0x40 + (adapter.handle & 0x3F));
    adapter.lastRc[2] = 0xEF;
  } else if (code == 0xFF) {
    adapter.lastRc[0] = 0;
    adapter.lastRc[2] = 0xFF;
  } else {
    adapter.lastRc[2] = 0xFF;
  }
}

IoctlControlBlock Decode(const uint8_t control[16]) {
  IoctlControlBlock block;
  DecodeControlBlock(control, &block);
  return block;
}
}  // namespace

void AddSendRequestHook(SendRequestHook hook) { sendRequestHooks.push_back(hook); }

void ForgetRequestCounts() {
  requestCount = 0;
  for (uint32_t& count : operationCounts) count = 0;
}

uint32_t RequestCount() { return requestCount; }
uint32_t OperationCount(uint32_t operation) { return operation < 8 ? operationCounts[operation] : 0; }

void DispatchRequest(const uint8_t control[16], uint32_t tag, uint32_t outputLength, ByteView data) {
  IoctlControlBlock block = Decode(control);
  // Logging and counting come before the fail rules, so refused and held operations show up in
  // both.
  RequestLogOperation(block, outputLength, data);
  Count(block.operation);

  uint32_t status = 0;
  switch (MatchFailRule(block.operation, block.argument, &status)) {
    case kFailNone: break;
    case kFailRefuse: SendAnswer(kWireReply, tag, status, nullptr, 0); return;
    // The tag gets no reply here, so the client's request stays open.
    case kFailHold: return;
  }

  // Not cleared beforehand; only the first count bytes are sent, so each case must fill as many as
  // it counts.
  uint8_t out[kWireMaxData];
  uint32_t count = 0;
  switch (block.operation) {
    case kOpRegister: break;
    case kOpGetHandles:
      for (const SimAdapter& a : simAdapters) {
        // Only whole 8-byte entries are given: an output length of 20 holds two adapters, as a
        // third would need 24.
        if (count + 8 > outputLength || count + 8 > sizeof out) break;
        uint8_t* d = out + count;
        d[0] = a.type;
        d[1] = a.channels;
        d[2] = static_cast<uint8_t>(a.flags);
        d[3] = static_cast<uint8_t>(a.flags >> 8);
        PutU32LE(d + 4, a.handle);
        count += 8;
      }
      break;
    case kOpGetAdapterName: {
      SimAdapter* a = FindAdapter(block.argument);
      if (!a) {
        status = kStatusInvalidParameter;
        break;
      }
      count = outputLength < 32 ? outputLength : 32;
      std::memcpy(out, a->name, count);
      break;
    }
    case kOpSendRequest: {
      SimAdapter* a = FindAdapterByLowByte(block.argument);
      if (!a) {
        status = kStatusInvalidParameter;
        break;
      }
      // Hooks are asked in the order they were added, and the first that returns true ends the
      // search. The status stays 0 even if the hook refused the request; the client learns of that
      // from lastRc.
      bool taken = false;
      for (SendRequestHook hook : sendRequestHooks)
        if (!taken) taken = hook(*a, data);
      if (!taken) BaseSendRequest(*a, data);
      break;
    }
    case kOpGetLastRc: {
      SimAdapter* a = FindAdapter(block.argument);
      if (!a) {
        status = kStatusInvalidParameter;
        break;
      }
      // A shorter output buffer gets just the leading bytes.
      count = outputLength < 4 ? outputLength : 4;
      std::memcpy(out, a->lastRc, count);
      break;
    }
    default: status = kStatusInvalidFunction; break;
  }
  // The ordinary reply goes out only when DivertReply returns false.
  if (!DivertReply(block.operation, tag, status, out, count, data, outputLength))
    SendAnswer(kWireReply, tag, status, out, count);
}

void DispatchRead(const uint8_t control[16], uint32_t slot, uint32_t flags, uint32_t outputLength) {
  IoctlControlBlock block = Decode(control);
  RequestLogOperation(block, outputLength, ByteView{});
  Count(block.operation);

  uint32_t status = 0;
  FailAction action = MatchFailRule(block.operation, block.argument, &status);
  if (action == kFailHold) return;  // neither started nor ever completed
  bool refused = action == kFailRefuse;
  // Queued reads are the only operation accepted on this path.
  if (!refused && block.operation != kOpQueueRead) {
    refused = true;
    status = kStatusInvalidFunction;
  }
  if (refused) {
    // A read that asked for its start result learns of the refusal there;
    // any other read completes with it.
    if (flags & kWireWantStatus)
      SendAnswer(kWireReadStatus, slot, status, nullptr, 0);
    else
      SendAnswer(kWireCompletion, slot, status, nullptr, 0);
    return;
  }
  // Must go out before the read is added: DeliverIndications may complete the read at once with a
  // waiting indication, and the client would then see the completion ahead of the start result.
  if (flags & kWireWantStatus) SendAnswer(kWireReadStatus, slot, static_cast<uint32_t>(kStatusPending), nullptr, 0);
  AddPendingRead(slot, outputLength);
  DeliverIndications();
}

namespace {
void (*connectionResetHooks[8])() = {};
uint32_t connectionResetHookCount = 0;
}  // namespace

void AddConnectionResetHook(void (*reset)()) {
  // There is room for eight hooks; further ones are not stored.
  if (connectionResetHookCount < 8) connectionResetHooks[connectionResetHookCount++] = reset;
}

void ResetConnectionState() {
  ForgetRequestCounts();
  ClearDelivery();
  // Hooks run last, in the order they were added, when counts and delivery are already cleared.
  for (uint32_t i = 0; i < connectionResetHookCount; ++i) connectionResetHooks[i]();
}
