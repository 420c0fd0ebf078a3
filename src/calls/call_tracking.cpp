/*
 * Routes each walked item to one of two call tables: a message directly, a frame only once resends
 * and frames without a message are sorted out. Both fill side by side, because a late signalling
 * message can still change which one counts. Items must follow a reset in trace order, since each
 * builds on the calls before it.
 */
#include "calls/call_tracking.h"

#include "decode/lapd_frame.h"
#include "decode/signalling_facts.h"

// constinit: zero-filled memory at start, no constructor run over the large
// tables (a member without its default would make one).
constinit CallTracking firstPassCalls;  // large: kept out of the stack
constinit CallTracking secondPassCalls;

// Also clears holdAll and the leaving callback of both tables, so callers set those afterwards.
void ResetCallTracking(CallTracking& t, bool withFacility) {
  t.skipFacility = !withFacility;
  ResetCallTable(t.messages);
  ResetCallTable(t.frames);
  ResetLapdResends(t.resends);
  t.messagesSeen = 0;
}

uint32_t TrackWalkedItem(CallTracking& t, const WalkedItem& item, bool* fromFrame) {
  SignallingFacts facts;
  *fromFrame = item.kind == kWalkedFrame;
  if (item.kind == kWalkedMessage) {
    t.messagesSeen += 1;
    ExtractSignallingFacts(item.bytes, &facts, !t.skipFacility);
    return TrackMessage(t.messages, item, facts);
  }
  ByteView message;
  // A resent frame must stop here: tracked twice, an INFORMATION with digit 3 would turn called
  // number 12 into 1233.
  if (item.kind != kWalkedFrame || IsResentIFrame(t.resends, item.controller, item.bytes) ||
      !LapdFrameMessage(item.bytes, &message) || message.size == 0)
    return 0;
  ExtractSignallingFacts(message, &facts, !t.skipFacility);
  return TrackMessage(t.frames, item, facts);
}

void TrackWalkedItemFully(CallTracking& t, const WalkedItem& item, TrackedItem* tracked) {
  tracked->fromFrame = item.kind == kWalkedFrame;
  tracked->isMessage = false;
  tracked->previousCallPlusOne = tracked->callPlusOne = 0;
  ByteView message = item.bytes;
  if (item.kind == kWalkedMessage) {
    t.messagesSeen += 1;
  } else if (item.kind != kWalkedFrame || IsResentIFrame(t.resends, item.controller, item.bytes) ||
             !LapdFrameMessage(item.bytes, &message) || message.size == 0) {
    return;
  }
  tracked->isMessage = true;
  CallTable& table = tracked->fromFrame ? t.frames : t.messages;
  ExtractSignallingFacts(message, &tracked->facts, !t.skipFacility);
  // Must precede TrackMessage, which may open a new call under the same key: old call in slot 4,
  // new one in slot 9 gives 5 here and 10 below.
  tracked->previousCallPlusOne = CurrentCallOf(table, item, tracked->facts);
  tracked->callPlusOne = TrackMessage(table, item, tracked->facts);
}

// One signalling message, even one that belongs to no call, rules the frames out until the next
// reset.
bool CallsFromFrames(const CallTracking& t) { return t.messagesSeen == 0 && t.frames.count; }

CallTable& CallsOf(CallTracking& t) { return CallsFromFrames(t) ? t.frames : t.messages; }
