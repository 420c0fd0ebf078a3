#include "management/selective_trace.h"

#include <cstring>

#include "common/trace_settings.h"
#include "management/adapter_session.h"
#include "management/trace_number_match.h"
#include "management/trace_operations.h"
#include "output/history_lock.h"
#include "platform/platform.h"

namespace {

void PrintWindowLine(uint32_t row, uint32_t number, bool begin) {
  const AdapterSession& s = sessions[row];
  char direction[2] = {s.selectiveOutgoing ? 'o' : 'i', 0};
  // The history lock keeps this line apart from a history printed at shutdown.
  HistoryLockTake();
  TextOut& out = TraceText();
  TextPrintf(out, ControllerTagFormat(), static_cast<int>(number));
  TextPuts(out, begin ? " 0:0000:000 - ************ begin selective trace " : " 0:0000:000 - ************* end selective trace ");
  TextPuts(out, direction);
  TextPuts(out, " '");
  TextPuts(out, s.selectiveNumber);
  TextPuts(out, begin ? "' ************\n" : "' *************\n");
  TraceTextFlush();
  HistoryLockRelease();
}

// Channel n is bit n - 1 of the channel masks.
uint32_t ChannelBit(uint8_t channel) { return 1u << ((channel - 1u) % 32u); }

}  // namespace

void SelectiveTraceEndTest(uint32_t row, uint32_t number, const CallInfo& call) {
  const AdapterSession& s = sessions[row];
  if (s.selectiveActive && call.channel != 0 && call.channel == s.selectiveChannel &&
      (call.lineState == kLineIdle || !MatchTraceNumbers(call)))
    CloseSelectiveWindow(row, number);
}

void SelectiveTraceBeginTest(uint32_t row, uint32_t number, const CallInfo& call) {
  const AdapterSession& s = sessions[row];
  if (!s.selectiveActive && call.lineState != kLineIdle && call.channel != 0 && MatchTraceNumbers(call))
    OpenSelectiveWindow(row, number, call);
}

void OpenSelectiveWindow(uint32_t row, uint32_t number, const CallInfo& call) {
  AdapterSession& s = sessions[row];
  s.selectiveActive = true;
  s.selectiveChannel = call.channel;
  s.selectiveOutgoing = call.lineState == kLineConnectedOut;
  uint32_t length = call.remoteLength < kAddressDigits ? call.remoteLength : kAddressDigits;
  static_assert(kSelectiveNumberSize > kAddressDigits, "the window number holds a whole remote number");
  std::memcpy(s.selectiveNumber, call.remoteDigits, length);
  s.selectiveNumber[length] = 0;
  PrintWindowLine(row, number, true);

  // The settings are read now, so that keyboard changes count from the next edge.
  uint32_t bit = ChannelBit(call.channel);
  ProcessLockTake();
  const TraceSettings& t = traceSettings;
  if (!t.traceAll && s.state == kLogOpen) {
    s.state = kDeliveryRequested;
    ManLogBufferEventOn(row);
  }
  if (!t.stringTrace) ManStringTraceOn(row);
  if (!t.dChannelEvents) ManDChannelEventsOn(row);
  if (!t.debugTrace) ManDebugTraceOn(row);
  if (t.bChannelMaskSet || !t.bChannelTrace) ManSetBChannelMask(row, t.bChannelMask | bit);
  if (t.audioMaskSet) ManSetAudioChannelMask(row, t.audioMask | bit);
  if (t.eyeMaskSet) ManSetEyeChannelMask(row, t.eyeMask | bit);
  ProcessLockRelease();
}

void CloseSelectiveWindow(uint32_t row, uint32_t number) {
  AdapterSession& s = sessions[row];
  s.selectiveActive = false;
  PrintWindowLine(row, number, false);

  ProcessLockTake();
  const TraceSettings& t = traceSettings;
  uint16_t state = s.state;
  if (!t.traceAll && (state == kDeliveryRequested || state == kTracing)) {
    s.state = kLogOpen;
    ManLogBufferEventOff(row);
  }
  if (!t.stringTrace) ManStringTraceOff(row);
  if (!t.dChannelEvents) ManDChannelEventsOff(row);
  if (!t.debugTrace) ManDebugTraceOff(row);
  if (t.bChannelMaskSet || !t.bChannelTrace) ManSetBChannelMask(row, t.bChannelMask);
  if (t.audioMaskSet) ManSetAudioChannelMask(row, t.audioMask);
  if (t.eyeMaskSet) ManSetEyeChannelMask(row, t.eyeMask);
  ProcessLockRelease();
}
