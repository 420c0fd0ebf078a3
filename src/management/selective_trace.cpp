/*
 * Widens a row's tracing for one matching call at a time and narrows it again afterwards. The
 * tests compare a channel listing with the session's window; an open window blocks further
 * openings until its own channel goes idle or stops matching. Both edges update the window, print
 * their line, and then send the requests under the process lock, touching only what the settings
 * do not already cover.
 */
#include "management/selective_trace.h"

#include "common/trace_settings.h"
#include "management/adapter_session.h"
#include "management/trace_number_match.h"
#include "management/trace_operations.h"
#include "output/selective_window.h"
#include "platform/platform.h"

namespace {

// Channel n is bit n - 1 of the channel masks.
uint32_t ChannelBit(uint8_t channel) { return 1u << ((channel - 1u) % 32u); }

}  // namespace

void SelectiveTraceEndTest(uint32_t row, uint32_t number, const CallInfo& call) {
  const AdapterSession& s = sessions[row];
  if (s.window.active && call.channel != 0 && call.channel == s.window.channel &&
      (call.lineState == kLineIdle || !MatchTraceNumbers(call)))
    CloseSelectiveWindow(row, number);
}

void SelectiveTraceBeginTest(uint32_t row, uint32_t number, const CallInfo& call) {
  const AdapterSession& s = sessions[row];
  // Any state but Idle qualifies, kLineOther included, so the call need not be connected yet.
  if (!s.window.active && call.lineState != kLineIdle && call.channel != 0 && MatchTraceNumbers(call))
    OpenSelectiveWindow(row, number, call);
}

void OpenSelectiveWindow(uint32_t row, uint32_t number, const CallInfo& call) {
  AdapterSession& s = sessions[row];
  uint32_t length = call.remoteLength < kAddressDigits ? call.remoteLength : kAddressDigits;
  static_assert(kSelectiveNumberSize > kAddressDigits, "the window number holds a whole remote number");
  OpenWindow(s.window, call.channel, call.lineState == kLineConnectedOut, call.remoteDigits, length);
  PrintSelectiveWindowLine(s.window, number, true);

  // The settings are read now, so that keyboard changes count from the next edge.
  uint32_t bit = ChannelBit(call.channel);
  ProcessLockTake();
  const TraceSettings& t = traceSettings;
  // Only a row at kLogOpen needs delivery switched on; its first trace indication then moves it to
  // kTracing.
  if (!t.traceAll && s.state == kLogOpen) {
    s.state = kDeliveryRequested;
    ManLogBufferEventOn(row);
  }
  if (!t.stringTrace) ManStringTraceOn(row);
  if (!t.dChannelEvents) ManDChannelEventsOn(row);
  if (!t.debugTrace) ManDebugTraceOn(row);
  // With a mask of 0x1 and a call on channel 3 the adapter gets 0x1 | 0x4 = 0x5; the settings keep
  // 0x1, which CloseSelectiveWindow sends back.
  if (t.bChannelMaskSet || !t.bChannelTrace) ManSetBChannelMask(row, t.bChannelMask | bit);
  if (t.audioMaskSet) ManSetAudioChannelMask(row, t.audioMask | bit);
  if (t.eyeMaskSet) ManSetEyeChannelMask(row, t.eyeMask | bit);
  ProcessLockRelease();
}

void CloseSelectiveWindow(uint32_t row, uint32_t number) {
  AdapterSession& s = sessions[row];
  s.window.active = false;
  PrintSelectiveWindowLine(s.window, number, false);

  ProcessLockTake();
  // The settings are read afresh, so a facility enabled while the window was open stays on.
  const TraceSettings& t = traceSettings;
  uint16_t state = s.state;
  // At kLogOpen TraceIndication still accepts entries that arrive late, and a row in kShuttingDown
  // is not set back.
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
