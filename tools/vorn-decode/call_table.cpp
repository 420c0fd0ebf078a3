#include "call_table.h"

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

// The latest call of the key, or nullptr.
CallRecord* FindCall(CallTable& table, uint32_t controller, const SignallingFacts& facts, CallOrigin origin) {
  for (uint32_t i = table.count; i-- > 0;)
    if (SameCall(table.call[i], controller, facts, origin)) return &table.call[i];
  return nullptr;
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
void UpdateChannel(ChannelFact& channel, const ChannelFact& seen) {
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
  table.count = 0;
  table.dropped = 0;
}

void TrackMessage(CallTable& table, const WalkedItem& item, const SignallingFacts& facts) {
  if (!facts.complete) return;
  if (facts.callReferenceLength != 1 && facts.callReferenceLength != 2) return;  // dummy or unusual call reference
  if (facts.callReference == 0) return;                                         // global call reference

  CallOrigin origin = OriginOf(item.direction, facts.callReferenceFlag);
  uint8_t type = facts.messageType;
  CallRecord* call = FindCall(table, item.controller, facts, origin);
  // A SETUP always opens a call; any other message opens one only when its
  // call is unknown or over (a trace that starts in the middle of a call).
  if (type == kMessageSetup || !call || (call->ended && !IsClearing(type)))
    call = NewCall(table, item.controller, facts, origin);
  if (!call) return;
  if (call->origin == kOriginUnknown) call->origin = origin;

  switch (type) {
    case kMessageSetup:
      call->hasSetup = true;
      call->setupTime = item.timeStamp;
      break;
    case kMessageConnect:
      if (!call->hasConnect) {
        call->hasConnect = true;
        call->connectTime = item.timeStamp;
      }
      break;
    case kMessageInformation:
      if (!call->hasConnect && facts.called.present && call->called.present) AppendDigits(call->called, facts.called);
      break;
    default:
      break;
  }
  if (IsClearing(type)) {
    if (!call->hasRelease) {
      call->hasRelease = true;
      call->releaseTime = item.timeStamp;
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
}

CallResult ResultOf(const CallRecord& call) {
  if (!call.hasRelease) return kCallOpen;
  if (!call.hasConnect) return kCallFailed;
  if (call.hasCause && !IsNormalClearing(call.discriminator, call.causeValue)) return kCallFailed;
  return kCallOk;
}
