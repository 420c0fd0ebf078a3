/*
 * Runs each record through the trace items and the call follower, then reads the state of the call
 * followed last. The item state, the counts and the follower's tables carry over from record to
 * record, so ResetTraceCallStates comes first and the records must be given in trace order.
 */
#include "calls/message_call_state.h"

#include "calls/call_tracking.h"
#include "calls/expert_follower.h"
#include "capture/trace_items.h"

namespace {

TraceItemState items;
WalkCounts counts;

}  // namespace

void ResetTraceCallStates(const ExpertSettings& settings) {
  ResetTraceItems(items);
  counts = WalkCounts{};
  ResetCallTracking(firstPassCalls, false);
  ResetExpertFollower(expertFollower, firstPassCalls, settings);
}

bool FollowRecordCallState(const CaptureRecord& record, char (&text)[4], const char** name) {
  WalkedItem item;
  item.controller = record.controller;
  item.captureNanoseconds = record.nanoseconds;
  TraceItemOfEntry(items, record.entry, item, counts);
  // Followed before any return, so that a record that yields no text still moves the calls on.
  FollowWalkedItem(expertFollower, item);
  if (item.kind == kWalkedEntry) return false;
  FollowerStream& s = item.kind == kWalkedMessage ? expertFollower.messages : expertFollower.frames;
  uint32_t i = LastFollowedCall(expertFollower);
  // The number is the call's index plus one; 0 stands for no call.
  if (i == 0 || i > s.callsSeen) return false;
  uint8_t state = s.call[i - 1].state;
  // The text has room for two digits: state 10 gives "U10", state 3 gives "U3".
  if (state == kStateUnknown || state > 99) return false;
  text[0] = expertFollower.settings.adapterRole == kRoleNetwork ? 'N' : 'U';
  text[1] = state >= 10 ? static_cast<char>('0' + state / 10) : static_cast<char>('0' + state);
  text[2] = state >= 10 ? static_cast<char>('0' + state % 10) : 0;
  text[3] = 0;
  *name = CallStateName(state);
  return true;
}

void PutCallStateLine(TextOut& out, const char* text, const char* name) {
  // At the indent of the message header's fields.
  TextRepeat(out, ' ', 23);
  TextPuts(out, "Call state after the message: ");
  TextPuts(out, text);
  TextChar(out, ' ');
  TextPuts(out, name);
  TextChar(out, '\n');
}
