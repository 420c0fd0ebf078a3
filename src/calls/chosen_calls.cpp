#include "calls/chosen_calls.h"

#include <cstring>
#include <initializer_list>

#include "calls/call_tracking.h"
#include "capture/capture_file.h"
#include "common/record_types.h"
#include "decode/channel_number.h"
#include "decode/trace_entry.h"

namespace {

constexpr uint32_t kActiveChannelsMax = 1024;
constexpr uint32_t kMatchSetSlots = 4 * kCallsMax;  // a power of two: 3 * kCallsMax matching calls have frames followed
static_assert(kChosenFramesMax == kMatchSetSlots / 4 * 3);

ChosenCallSettings settings;

// The calls of the first pass that match, by their ordinal (CallRecord::
// ordinal, the same in both passes), one set for each table: one bit per
// call of the capture, so kChosenCallsMax calls take 32 MiB, of which a
// capture touches only what its calls need (a day of a million calls:
// 128 KiB). Calls past that many are not followed, and a note says so.
struct ChosenCalls {
  uint64_t bit[kChosenCallsMax / 64];
  uint64_t words;  // words that may be set
  uint64_t past;   // matching calls past kChosenCallsMax
};
ChosenCalls chosenCalls;  // of the signalling messages
ChosenCalls chosenFrameCalls;

void ChooseCall(ChosenCalls& set, uint64_t ordinal) {
  if (ordinal >= kChosenCallsMax) {
    set.past += 1;
    return;
  }
  set.bit[ordinal / 64] |= 1ull << (ordinal % 64);
  if (ordinal / 64 + 1 > set.words) set.words = ordinal / 64 + 1;
}

bool Chosen(const ChosenCalls& set, uint64_t ordinal) {
  return ordinal < kChosenCallsMax && (set.bit[ordinal / 64] >> (ordinal % 64) & 1);
}

void ClearChosen(ChosenCalls& set) {
  if (set.words) std::memset(set.bit, 0, set.words * sizeof set.bit[0]);
  set.words = 0;
  set.past = 0;
}

// The frames' calls that stand for the same calls as matching calls of the
// signalling messages: the same key and the same occurrence.
struct MatchSlot {
  uint64_t key = 0;
  uint32_t occurrence = 0;
  bool used = false;
};
MatchSlot matchSet[kMatchSetSlots];
uint32_t matchSetUsed = 0;
uint64_t matchesNotKept = 0;  // matching calls past the set: their frames are not printed

uint32_t MatchSlotOf(uint64_t key, uint32_t occurrence) {
  uint64_t h = (key ^ (static_cast<uint64_t>(occurrence) << 40)) * 0x9E3779B97F4A7C15ull;
  uint32_t at = static_cast<uint32_t>(h >> 40) & (kMatchSetSlots - 1);
  while (matchSet[at].used && (matchSet[at].key != key || matchSet[at].occurrence != occurrence))
    at = (at + 1) & (kMatchSetSlots - 1);
  return at;
}

void KeepMatch(const CallRecord& call) {
  uint32_t at = MatchSlotOf(CallKey(call), call.occurrence);
  if (matchSet[at].used) return;
  if (matchSetUsed >= kMatchSetSlots / 4 * 3) {
    matchesNotKept += 1;
    return;
  }
  matchSet[at] = MatchSlot{CallKey(call), call.occurrence, true};
  matchSetUsed += 1;
}

// Second pass: what the matching calls hold at this point of the trace.
bool callOpen[kCallsMax];       // set up and not yet ended
bool callOnChannel[kCallsMax];  // connected on a B-channel and not released
uint32_t callChannel[kCallsMax];
uint32_t openMatching[kControllerSlots];  // matching calls set up, per controller

// The B-channels of matching calls on them, by controller and channel: a
// count per key, so that two calls on one channel (a trace that lost a
// release) keep it until both have left.
constexpr uint32_t kChannelSlots = 4096;  // a power of two, more than kActiveChannelsMax
struct ChannelSlot {
  uint64_t key = 0;
  uint32_t users = 0;
  bool used = false;
};
ChannelSlot channelSet[kChannelSlots];
uint32_t channelKeys = 0;

ChannelSlot& ChannelSlotOf(uint32_t controller, uint32_t channel) {
  uint64_t key = static_cast<uint64_t>(controller) << 32 | channel;
  uint32_t at = static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & (kChannelSlots - 1);
  while (channelSet[at].used && channelSet[at].key != key) at = (at + 1) & (kChannelSlots - 1);
  channelSet[at].key = key;
  return channelSet[at];
}

void AddActiveChannel(uint32_t controller, uint32_t channel) {
  ChannelSlot& slot = ChannelSlotOf(controller, channel);
  if (!slot.used) {
    if (channelKeys >= kActiveChannelsMax) return;  // no room: the channel's data is not followed
    slot.used = true;
    channelKeys += 1;
  }
  slot.users += 1;
}

void RemoveActiveChannel(uint32_t controller, uint32_t channel) {
  ChannelSlot& slot = ChannelSlotOf(controller, channel);
  if (slot.used && slot.users) slot.users -= 1;
}

bool ChannelActive(uint32_t controller, uint32_t channel) {
  if (channelKeys == 0) return false;
  ChannelSlot& slot = ChannelSlotOf(controller, channel);
  return slot.used && slot.users != 0;
}

// After a message of matching call i: follows its set-up and channel state.
void FollowCall(const CallRecord& call, uint32_t i) {
  bool open = !call.ended;
  if (open != callOpen[i]) {
    callOpen[i] = open;
    uint32_t& count = openMatching[ControllerSlot(call.controller)];
    count = open ? count + 1 : count - 1;
  }
  bool onChannel = call.hasConnect && !call.hasRelease && call.channel.kind == kChannelB;
  if (onChannel != callOnChannel[i]) {
    callOnChannel[i] = onChannel;
    if (onChannel) {
      callChannel[i] = call.channel.number;
      AddActiveChannel(call.controller, callChannel[i]);
    } else {
      RemoveActiveChannel(call.controller, callChannel[i]);
    }
  }
}

// Whether the walked item belongs to a matching call.
// The first pass judges each call as it ends: as it leaves the table for a
// newer one, or held at the end. Both tables are judged, since which of
// them stands for the calls is known only at the end.
uint64_t matching = 0;
uint64_t frameMatching = 0;

void JudgeCall(const CallRecord& call, bool frames) {
  if (!settings.chosen || !settings.chosen(call, settings.context)) return;
  if (frames) {
    ChooseCall(chosenFrameCalls, call.ordinal);
    frameMatching += 1;
    return;
  }
  ChooseCall(chosenCalls, call.ordinal);
  KeepMatch(call);
  matching += 1;
}

void JudgeLeaving(const CallRecord& call, uint32_t, void* context) {
  JudgeCall(call, context == &firstPassCalls.frames);
}

}  // namespace

bool ChosenCallItem(const WalkedItem& item) {
  if (item.kind == kWalkedEntry) {
    uint8_t type = U8Or(item.entry, kEntryRecordType);
    if (type == kRecordBChannelSent || type == kRecordBChannelReceived) {
      ChannelNumber channel = ChannelFromQualifier(U8Or(item.entry, kEntryQualifier));
      return !channel.minus && ChannelActive(item.controller, channel.number);
    }
    // A gap in the trace goes with the calls open across it.
    if (type == kRecordEventPart || CaptureNoteIsGap(item.captureNote))
      return openMatching[ControllerSlot(item.controller)] != 0;
    return false;
  }
  bool fromFrame;
  uint32_t number = TrackWalkedItem(secondPassCalls, item, &fromFrame);
  if (number == 0) return false;
  uint32_t i = number - 1;
  bool primary = fromFrame == CallsFromFrames(firstPassCalls);
  CallTable& table = fromFrame ? secondPassCalls.frames : secondPassCalls.messages;
  const CallRecord& call = table.call[i];
  bool match;
  if (primary) {
    match = Chosen(fromFrame ? chosenFrameCalls : chosenCalls, call.ordinal);
  } else {
    const MatchSlot& slot = matchSet[MatchSlotOf(CallKey(call), call.occurrence)];
    match = slot.used;
  }
  if (match && primary) FollowCall(call, i);
  return match;
}

int TrackFirstPassItem(const WalkedItem& item, void*) {
  bool fromFrame;
  TrackWalkedItem(firstPassCalls, item, &fromFrame);
  return 0;
}

void StartChoosing(const ChosenCallSettings& s) {
  settings = s;
  ResetCallTracking(firstPassCalls, false);  // no filter asks for the operations
  firstPassCalls.messages.leaving = firstPassCalls.frames.leaving = JudgeLeaving;
  firstPassCalls.messages.leavingContext = &firstPassCalls.messages;
  firstPassCalls.frames.leavingContext = &firstPassCalls.frames;
  ClearChosen(chosenCalls);
  ClearChosen(chosenFrameCalls);
  if (matchSetUsed)
    for (MatchSlot& slot : matchSet) slot = MatchSlot{};
  matchSetUsed = 0;
  matchesNotKept = 0;
  matching = frameMatching = 0;
}

void EndChoosing() {
  // The calls held at the end judged too.
  for (CallTable* table : {&firstPassCalls.messages, &firstPassCalls.frames})
    for (uint32_t i = 0; i < table->count; ++i) JudgeCall(table->call[i], table == &firstPassCalls.frames);
}

bool ChosenCallsFromFrames() { return CallsFromFrames(firstPassCalls); }
uint64_t ChosenCallsDropped() { return CallsOf(firstPassCalls).dropped; }
uint64_t ChosenCallsOpened() { return CallsOf(firstPassCalls).opened; }
uint64_t ChosenCallsMatching() { return CallsFromFrames(firstPassCalls) ? frameMatching : matching; }
uint64_t ChosenCallsPast() { return (CallsFromFrames(firstPassCalls) ? chosenFrameCalls : chosenCalls).past; }
uint64_t ChosenFramesNotKept() {
  return !CallsFromFrames(firstPassCalls) && firstPassCalls.frames.opened ? matchesNotKept : 0;
}

void StartChosenReplay() {
  ResetCallTracking(secondPassCalls, false);
  std::memset(callOpen, 0, sizeof callOpen);
  std::memset(callOnChannel, 0, sizeof callOnChannel);
  std::memset(openMatching, 0, sizeof openMatching);
  for (ChannelSlot& slot : channelSet) slot = ChannelSlot{};
  channelKeys = 0;
}
