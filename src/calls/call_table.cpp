#include "calls/call_table.h"

namespace {

CallOrigin OriginOf(WalkedDirection direction, bool flag) {
  // The flag is 0 in messages sent by the side that chose the call reference.
  if (direction == kDirectionSent) return flag ? kOriginRemote : kOriginLocal;
  if (direction == kDirectionReceived) return flag ? kOriginLocal : kOriginRemote;
  return kOriginUnknown;
}

bool SameCall(const CallRecord& call, uint32_t controller, const SignallingFacts& facts, CallOrigin origin) {
  if (call.controller != controller || call.callReference != facts.callReference ||
      call.callReferenceLength != facts.callReferenceLength)
    return false;
  return call.origin == origin || call.origin == kOriginUnknown || origin == kOriginUnknown;
}

uint64_t KeyOf(uint32_t controller, uint8_t callReferenceLength, uint16_t callReference, CallOrigin origin) {
  return static_cast<uint64_t>(controller) << 32 | static_cast<uint64_t>(callReferenceLength) << 24 |
         static_cast<uint64_t>(origin) << 16 | callReference;
}

// The slot of the key: the one that holds it, or the free one where it goes.
CallIndexSlot& SlotOf(CallTable& table, uint64_t key) {
  uint64_t h = key * 0x9E3779B97F4A7C15ull;
  uint32_t at = static_cast<uint32_t>(h >> 40) & (kCallIndexSlots - 1);
  while (table.index[at].callPlusOne != 0 && table.index[at].key != key) at = (at + 1) & (kCallIndexSlots - 1);
  return table.index[at];
}

void IndexCall(CallTable& table, uint32_t i) {
  const CallRecord& call = table.call[i];
  CallIndexSlot& slot = SlotOf(table, KeyOf(call.controller, call.callReferenceLength, call.callReference, call.origin));
  slot.key = KeyOf(call.controller, call.callReferenceLength, call.callReference, call.origin);
  slot.callPlusOne = i + 1;
}

// The latest call that the message belongs to, or nullptr. A message whose
// origin is not known matches a call of either origin, and a call whose
// origin is not known yet matches a message of either.
CallRecord* FindCall(CallTable& table, uint32_t controller, const SignallingFacts& facts, CallOrigin origin) {
  CallRecord* found = nullptr;
  uint32_t latest = 0;
  for (uint8_t o = kOriginLocal; o <= kOriginUnknown; ++o) {
    if (origin != kOriginUnknown && o != origin && o != kOriginUnknown) continue;
    const CallIndexSlot& slot =
        SlotOf(table, KeyOf(controller, facts.callReferenceLength, facts.callReference, static_cast<CallOrigin>(o)));
    if (slot.callPlusOne == 0 || slot.callPlusOne <= latest) continue;
    CallRecord& call = table.call[slot.callPlusOne - 1];
    if (!SameCall(call, controller, facts, origin)) continue;
    found = &call;
    latest = slot.callPlusOne;
  }
  return found;
}

CallRecord* NewCall(CallTable& table, uint32_t controller, const SignallingFacts& facts, CallOrigin origin) {
  if (table.count >= kCallsMax) {
    table.dropped += 1;
    return nullptr;
  }
  CallRecord& call = table.call[table.count++];
  call = CallRecord{};
  call.controller = controller;
  call.callReference = facts.callReference;
  call.callReferenceLength = facts.callReferenceLength;
  call.origin = origin;
  call.discriminator = facts.discriminator;
  call.independent = facts.messageType == kMessageRegister;
  const CallIndexSlot& before = SlotOf(table, CallKey(call));
  call.occurrence = before.callPlusOne ? table.call[before.callPlusOne - 1].occurrence + 1 : 0;
  IndexCall(table, table.count - 1);
  return &call;
}

bool IsClearing(uint8_t type) {
  return type == kMessageDisconnect || type == kMessageRelease || type == kMessageReleaseComplete;
}

// Digits sent one by one in INFORMATION messages (overlap sending) extend
// the called number of the SETUP.
void AppendDigits(NumberFact& number, const NumberFact& more) {
  for (uint32_t i = 0; i < more.length && number.length < kFactsNumberMax; ++i)
    number.digits[number.length++] = more.digits[i];
  number.digits[number.length] = 0;
  number.present = true;
}

// A channel that names one keeps its place against a later "any" or "none".
void UpdateChannel(ChannelField& channel, const ChannelField& seen) {
  if (seen.kind == kChannelNone) return;
  bool named = seen.kind == kChannelB || seen.kind == kChannelD;
  if (named || channel.kind == kChannelNone) channel = seen;
}

void AddOperation(CallRecord& call, OperationCode code) {
  for (uint32_t i = 0; i < call.operationCount; ++i)
    if (call.operation[i] == code) return;
  if (call.operationCount >= kCallOperationsMax) {
    call.operationsDropped = true;
    return;
  }
  call.operation[call.operationCount++] = code;
}

}  // namespace

void ResetCallTable(CallTable& table) {
  table.dropped = 0;
  if (table.count == 0) return;  // no slot was filled: the index is clear (and its memory untouched)
  table.count = 0;
  for (CallIndexSlot& slot : table.index) slot = CallIndexSlot{};
}

uint64_t CallKey(const CallRecord& call) {
  return KeyOf(call.controller, call.callReferenceLength, call.callReference, call.origin);
}

uint32_t CurrentCallOf(CallTable& table, const WalkedItem& item, const SignallingFacts& facts) {
  if (!facts.complete || (facts.callReferenceLength != 1 && facts.callReferenceLength != 2)) return 0;
  CallRecord* call = FindCall(table, item.controller, facts, OriginOf(item.direction, facts.callReferenceFlag));
  return call ? static_cast<uint32_t>(call - table.call) + 1 : 0;
}

uint32_t TrackMessage(CallTable& table, const WalkedItem& item, const SignallingFacts& facts) {
  if (!facts.complete) return 0;
  if (facts.callReferenceLength != 1 && facts.callReferenceLength != 2) return 0;  // dummy or unusual call reference
  if (facts.callReference == 0) return 0;                                         // global call reference

  CallOrigin origin = OriginOf(item.direction, facts.callReferenceFlag);
  uint8_t type = facts.messageType;
  CallRecord* call = FindCall(table, item.controller, facts, origin);
  // A SETUP opens a call, except the one SETUP sent again by its sender
  // when the first had no answer within T303 (Q.931 5.1.1, 5.2.1): the same
  // side, the same call reference, nothing else seen of the call. Any other
  // message opens one only when its call is unknown or over (a trace that
  // starts in the middle of a call).
  bool setupAgain = type == kMessageSetup && call && origin != kOriginUnknown && call->origin == origin &&
                    call->hasSetup && !call->pastSetup && !call->ended && call->setupCount == 1;
  // STATUS and STATUS ENQUIRY may cross the clearing and come after it
  // (Q.931 5.8.3.2): they stay with the call.
  bool afterEnd = call && call->ended && !IsClearing(type) && type != kMessageStatus && type != kMessageStatusEnquiry;
  if ((type == kMessageSetup && !setupAgain) || !call || afterEnd) {
    call = NewCall(table, item.controller, facts, origin);
    if (call) call->file = item.file;
  }
  if (!call) return 0;
  if (type == kMessageSetup && call->setupCount == 0) {
    uint8_t control;
    call->broadcast = FrameTeiPlusOne(item) == 128 && ReadU8(item.bytes, 2, &control) && (control & 0xEF) == 0x03;
  }
  if (FromOtherTerminal(*call, item, type)) return static_cast<uint32_t>(call - table.call) + 1;
  if (type == kMessageConnect && call->broadcast && !call->answerTeiPlusOne && FrameTeiPlusOne(item) != 128)
    call->answerTeiPlusOne = FrameTeiPlusOne(item);
  if (call->origin == kOriginUnknown && origin != kOriginUnknown) {
    call->origin = origin;
    IndexCall(table, static_cast<uint32_t>(call - table.call));
  }

  switch (type) {
    case kMessageSetup:
      if (call->setupCount++ == 0) {
        call->hasSetup = true;
        call->setupTime = item.timeStamp;
        call->setupCaptured = item.captureNanoseconds;
      }
      break;
    case kMessageConnect:
      if (!call->hasConnect) {
        call->hasConnect = true;
        call->connectTime = item.timeStamp;
        call->connectCaptured = item.captureNanoseconds;
      }
      break;
    case kMessageInformation:
      if (!call->hasConnect && facts.called.present && call->called.present) AppendDigits(call->called, facts.called);
      break;
    default:
      break;
  }
  if (type != kMessageSetup) call->pastSetup = true;
  if (IsClearing(type)) {
    if (!call->hasRelease) {
      call->hasRelease = true;
      call->releaseTime = item.timeStamp;
      call->releaseCaptured = item.captureNanoseconds;
    }
    if (!call->hasCause && facts.hasCause) {
      call->hasCause = true;
      call->causeValue = facts.causeValue;
    }
    if (type == kMessageReleaseComplete) call->ended = true;
  }
  if (!call->calling.present && facts.calling.present) call->calling = facts.calling;
  if (!call->called.present && facts.called.present) call->called = facts.called;
  UpdateChannel(call->channel, facts.channel);
  for (uint32_t i = 0; i < facts.componentCount; ++i)
    if (facts.component[i].hasOperation) AddOperation(*call, facts.component[i].operation);
  if (facts.componentsDropped) call->operationsDropped = true;
  return static_cast<uint32_t>(call - table.call) + 1;
}

uint8_t FrameTeiPlusOne(const WalkedItem& item) {
  uint8_t address2;
  if (item.kind != kWalkedFrame || !ReadU8(item.bytes, 1, &address2)) return 0;
  return static_cast<uint8_t>((address2 >> 1) + 1);
}

bool FromOtherTerminal(const CallRecord& call, const WalkedItem& item, uint8_t type) {
  uint8_t tei = FrameTeiPlusOne(item);
  if (!call.broadcast || tei == 0 || tei == 128) return false;
  return call.answerTeiPlusOne ? tei != call.answerTeiPlusOne : IsClearing(type);
}

CallResult ResultOf(const CallRecord& call) {
  if (!call.hasRelease) return kCallOpen;
  if (call.independent) return kCallOk;
  if (!call.hasConnect) return kCallFailed;
  if (call.hasCause && !IsNormalClearing(call.discriminator, call.causeValue)) return kCallFailed;
  return kCallOk;
}
