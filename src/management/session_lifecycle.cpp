#include "management/session_lifecycle.h"

#include "adapter/driver_channel.h"
#include "adapter/indication_queue.h"
#include "adapter/selected_adapters.h"
#include "common/trace_settings.h"
#include "management/adapter_session.h"
#include "management/trace_operations.h"
#include "output/history.h"
#include "output/output_failure.h"
#include "output/trace_capture_hook.h"
#include "output/trace_log.h"
#include "platform/platform.h"

namespace {

constexpr uint16_t kMaxBTraceLength = 2048;

// The trace settings of the command line, for a row whose probe succeeded.
void SendStartupSettings(uint32_t row) {
  TraceSettings& t = traceSettings;
  if (t.stringTrace)
    ManStringTraceOn(row);
  else
    ManStringTraceOff(row);
  if (!t.bChannelTrace) ManBChannelTraceOff(row);
  if (t.bTraceLengthRequest != 0) {
    uint16_t length = static_cast<uint16_t>(static_cast<uint32_t>(t.bTraceLengthRequest));
    t.bTraceLength = length > kMaxBTraceLength ? kMaxBTraceLength : length;
    ManSetBTraceLength(row, t.bTraceLength);
  }
  if (!t.dChannelEvents) ManDChannelEventsOff(row);
  if (!t.debugTrace) ManDebugTraceOff(row);
  if (t.bChannelMask != 0xFFFFFFFFu) ManSetBChannelMask(row, t.bChannelMask);
  if (t.audioMask != 0) ManSetAudioChannelMask(row, t.audioMask);
  if (t.eyeMask != 0) ManSetEyeChannelMask(row, t.eyeMask);
}

}  // namespace

void StartAdapterSessions() {
  SetOutputFailureExit(StopSessionsAfterOutputFailure);
  InstallTraceWriteFailureHandler();
  OpenTraceCapture();
  const uint32_t rows = selectedAdapters.count;
  ProcessLockTake();
  for (uint32_t row = 0; row < rows; ++row) {
    AdapterSession& s = sessions[row];
    s.handle = selectedAdapters.handle[row];
    ManAssign(row);
    s.state = kAwaitProbeListing;
    s.active = false;
    s.lineMode = 0;
  }
  for (uint32_t row = 0; row < rows; ++row) {
    AdapterSession& s = sessions[row];
    if (EntityId(s) == 0) continue;
    if (traceSettings.historyBytes != 0) SetupHistory(s.history, traceSettings.historyBytes);
    s.active = true;
    if (!ManProbeTraceDirectory(row)) {
      s.active = false;
      ManRemove(row);
      continue;
    }
    SendStartupSettings(row);
  }
  ProcessLockRelease();
}

namespace {
constexpr uint32_t kShutdownDrainMs = 5000;

void StopDelivery(uint32_t row) {
  AdapterSession& s = sessions[row];
  uint16_t state = s.state.load();
  if (state == kDeliveryRequested || state == kTracing) {
    s.state = kLogOpen;
    ManLogBufferEventOff(row);
  }
}

// As q does for one row: trace delivery off, the entity removed.
void StopRow(uint32_t row) {
  AdapterSession& s = sessions[row];
  StopDelivery(row);
  s.state = kShuttingDown;
  s.history.closed = true;
  ManRemove(row);
}
}  // namespace

void StopAdapterSessions() {
  const uint32_t rows = selectedAdapters.count;
  ProcessLockTake();
  for (uint32_t row = 0; row < rows; ++row) StopDelivery(row);
  ProcessLockRelease();
  // What the adapters delivered before delivery went off is handled (printed,
  // stored, captured) before the files close. The handler may need the lock
  // meanwhile; the wait is bounded, as the shutdown as a whole.
  DrainCompletedIndications(kShutdownDrainMs);
  ProcessLockTake();
  for (uint32_t row = 0; row < rows; ++row) {
    StopRow(row);
    FlushHistory(sessions[row].history, row);
  }
  // What is still buffered must reach the file; a full disk is reported.
  FlushTraceStream();
  ProcessLockRelease();
}

void StopSessionsAfterOutputFailure() {
  // Nothing more can be written, but no adapter may be left tracing. Rows
  // that the shutdown has already taken down are left alone.
  if (!ProcessLockHeldByCaller()) ProcessLockTake();
  for (uint32_t row = 0; row < selectedAdapters.count; ++row)
    if (sessions[row].state.load() != kShuttingDown) StopRow(row);
  ExitProgram(1);
}
