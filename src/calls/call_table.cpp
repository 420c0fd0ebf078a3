#include "calls/call_table.h"

#include <algorithm>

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

uint32_t HashAt(uint64_t key) {
  uint64_t h = key * 0x9E3779B97F4A7C15ull;
  return static_cast<uint32_t>(h >> 40) & (kCallIndexSlots - 1);
}

// The slot of the key: the one that holds it, or the free one where it goes.
CallIndexSlot& SlotOf(CallTable& table, uint64_t key) {
  uint32_t at = HashAt(key);
  while (table.index[at].used && table.index[at].key != key) at = (at + 1) & (kCallIndexSlots - 1);
  return table.index[at];
}

// The index from the calls held alone, once it is full of keys of calls
// that left: the counts of calls with a key no call holds start again.
void RebuildIndex(CallTable& table) {
  for (CallIndexSlot& slot : table.index) slot = CallIndexSlot{};
  table.indexUsed = 0;
  for (uint32_t i = 0; i < table.count; ++i) {
    const CallRecord& call = table.call[i];
    CallIndexSlot& slot = SlotOf(table, KeyOf(call.controller, call.callReferenceLength, call.callReference, call.origin));
    if (!slot.used) {
      slot.used = true;
      slot.key = KeyOf(call.controller, call.callReferenceLength, call.callReference, call.origin);
      table.indexUsed += 1;
    }
    if (slot.callPlusOne == 0 || table.call[slot.callPlusOne - 1].ordinal < call.ordinal) {
      slot.callPlusOne = i + 1;
      slot.occurrences = call.occurrence + 1;
    }
  }
}

// The slot of the key, taken when it is new.
CallIndexSlot& TakeSlot(CallTable& table, uint64_t key) {
  CallIndexSlot* slot = &SlotOf(table, key);
  if (slot->used) return *slot;
  if (table.indexUsed >= kCallIndexLoadMax) {
    RebuildIndex(table);
    slot = &SlotOf(table, key);
    if (slot->used) return *slot;
  }
  slot->used = true;
  slot->key = key;
  table.indexUsed += 1;
  return *slot;
}

void IndexCall(CallTable& table, uint32_t i) {
  const CallRecord& call = table.call[i];
  CallIndexSlot& slot = TakeSlot(table, KeyOf(call.controller, call.callReferenceLength, call.callReference, call.origin));
  slot.callPlusOne = i + 1;
  slot.occurrences = call.occurrence + 1;
  slot.dropped = false;
}

// The latest call that the message belongs to, or nullptr. A message whose
// origin is not known matches a call of either origin, and a call whose
// origin is not known yet matches a message of either.
CallRecord* FindCall(CallTable& table, uint32_t controller, const SignallingFacts& facts, CallOrigin origin) {
  CallRecord* found = nullptr;
  for (uint8_t o = kOriginLocal; o <= kOriginUnknown; ++o) {
    if (origin != kOriginUnknown && o != origin && o != kOriginUnknown) continue;
    const CallIndexSlot& slot =
        SlotOf(table, KeyOf(controller, facts.callReferenceLength, facts.callReference, static_cast<CallOrigin>(o)));
    if (slot.callPlusOne == 0) continue;
    CallRecord& call = table.call[slot.callPlusOne - 1];
    if (found && call.ordinal <= found->ordinal) continue;
    if (!SameCall(call, controller, facts, origin)) continue;
    found = &call;
  }
  return found;
}

// Whether the latest call of the message's key found no slot: its other
// messages are not counted again.
bool KeyDropped(CallTable& table, uint32_t controller, const SignallingFacts& facts, CallOrigin origin) {
  for (uint8_t o = kOriginLocal; o <= kOriginUnknown; ++o) {
    if (origin != kOriginUnknown && o != origin && o != kOriginUnknown) continue;
    const CallIndexSlot& slot =
        SlotOf(table, KeyOf(controller, facts.callReferenceLength, facts.callReference, static_cast<CallOrigin>(o)));
    if (slot.used && slot.dropped) return true;
  }
  return false;
}

// The heap of ended calls, the one that began first on top.
bool Before(const CallTable& table, uint32_t a, uint32_t b) { return table.call[a].ordinal < table.call[b].ordinal; }

void PushEnded(CallTable& table, uint32_t i) {
  uint32_t at = table.endedCount++;
  table.ended[at] = i;
  while (at > 0) {
    uint32_t up = (at - 1) / 2;
    if (!Before(table, table.ended[at], table.ended[up])) break;
    uint32_t t = table.ended[up];
    table.ended[up] = table.ended[at];
    table.ended[at] = t;
    at = up;
  }
}

uint32_t PopEnded(CallTable& table) {
  uint32_t top = table.ended[0];
  table.ended[0] = table.ended[--table.endedCount];
  uint32_t at = 0;
  for (;;) {
    uint32_t least = at;
    uint32_t l = 2 * at + 1, r = l + 1;
    if (l < table.endedCount && Before(table, table.ended[l], table.ended[least])) least = l;
    if (r < table.endedCount && Before(table, table.ended[r], table.ended[least])) least = r;
    if (least == at) break;
    uint32_t t = table.ended[least];
    table.ended[least] = table.ended[at];
    table.ended[at] = t;
    at = least;
  }
  return top;
}

// A slot for a new call: a free one, or that of the ended call that began
// first (not `keep`, the call the message would otherwise belong to), which
// leaves the table. kCallsMax when every call held is open.
uint32_t FreeSlot(CallTable& table, const CallRecord* keep) {
  if (table.count < kCallsMax) return table.count++;
  if (table.holdAll) return kCallsMax;
  uint32_t kept = kCallsMax;
  uint32_t i = kCallsMax;
  while (table.endedCount) {
    uint32_t e = PopEnded(table);
    if (keep && e == static_cast<uint32_t>(keep - table.call)) {
      kept = e;
      continue;
    }
    i = e;
    break;
  }
  if (kept != kCallsMax) PushEnded(table, kept);
  if (i == kCallsMax) return i;
  const CallRecord& call = table.call[i];
  if (table.leaving) table.leaving(call, i, table.leavingContext);
  table.left += 1;
  for (uint8_t o = kOriginLocal; o <= kOriginUnknown; ++o) {
    CallIndexSlot& slot =
        SlotOf(table, KeyOf(call.controller, call.callReferenceLength, call.callReference, static_cast<CallOrigin>(o)));
    if (slot.used && slot.callPlusOne == i + 1) slot.callPlusOne = 0;
  }
  return i;
}

CallRecord* NewCall(CallTable& table, uint32_t controller, const SignallingFacts& facts, CallOrigin origin,
                    const CallRecord* keep) {
  uint32_t i = FreeSlot(table, keep);
  if (i == kCallsMax) {
    table.dropped += 1;
    TakeSlot(table, KeyOf(controller, facts.callReferenceLength, facts.callReference, origin)).dropped = true;
    return nullptr;
  }
  CallRecord& call = table.call[i];
  call = CallRecord{};
  call.controller = controller;
  call.callReference = facts.callReference;
  call.callReferenceLength = facts.callReferenceLength;
  call.origin = origin;
  call.discriminator = facts.discriminator;
  call.independent = facts.messageType == kMessageRegister;
  call.ordinal = table.opened++;
  const CallIndexSlot& before = SlotOf(table, CallKey(call));
  call.occurrence = before.used ? before.occurrences : 0;
  IndexCall(table, i);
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
  table.left = 0;
  table.opened = 0;
  table.endedCount = 0;
  table.leaving = nullptr;
  table.leavingContext = nullptr;
  table.holdAll = false;
  if (table.indexUsed == 0) return;  // no key was kept: the index is clear (and its memory untouched)
  table.count = 0;
  table.indexUsed = 0;
  for (CallIndexSlot& slot : table.index) slot = CallIndexSlot{};
}

uint32_t CallsInOrder(const CallTable& table, uint32_t* order) {
  for (uint32_t i = 0; i < table.count; ++i) order[i] = i;
  if (table.left)
    std::sort(order, order + table.count, [&](uint32_t a, uint32_t b) { return table.call[a].ordinal < table.call[b].ordinal; });
  return table.count;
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
  if (type != kMessageSetup && KeyDropped(table, item.controller, facts, origin)) return 0;  // counted once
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
    call = NewCall(table, item.controller, facts, origin, call);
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
    if (type == kMessageReleaseComplete && !call->ended) {
      call->ended = true;
      PushEnded(table, static_cast<uint32_t>(call - table.call));
    }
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

CallResult CountCall(CallCounts& counts, const CallRecord& call) {
  CallResult result = ResultOf(call);
  counts.shown += 1;
  counts.failed += result == kCallFailed;
  counts.open += result == kCallOpen;
  return result;
}
