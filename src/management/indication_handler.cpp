#include "management/indication_handler.h"

#include <cstring>

#include "adapter/session_lookup.h"
#include "common/trace_settings.h"
#include "decode/trace_entry.h"
#include "management/adapter_session.h"
#include "management/error_decision.h"
#include "management/events_line.h"
#include "management/listing.h"
#include "management/segment_turn.h"
#include "management/selective_trace.h"
#include "management/trace_operations.h"
#include "output/history.h"
#include "output/history_lock.h"
#include "output/print_trace_entry.h"
#include "output/trace_capture_hook.h"
#include "output/trace_follow_hook.h"
#include "output/trace_log.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kHandleOffset = 6;
constexpr uint32_t kZeroStampsKept = 4;

void InfoIndication(uint32_t row, uint32_t number, ByteView buffer) {
  AdapterSession& s = sessions[row];
  switch (s.state.load()) {
    case kAwaitProbeListing:
      ProcessLockTake();
      s.state = kAwaitTraceListing;
      ManSelectTraceDirectory(row);
      ProcessLockRelease();
      break;
    case kAwaitTraceListing: {
      // The first session to get here opens the log for all of them.
      if (!traceStream) OpenTraceLog();
      const TraceSettings& t = traceSettings;
      ProcessLockTake();
      s.state = kLogOpen;
      ManReadCardInfo(row);
      if (t.traceNumberCount != 0) ManStateEventOn(row);
      if (t.historyBytes != 0) {
        ManLineEventsOn(row);
        ManFaxEventOn(row);
        ManModemEventOn(row);
      }
      if (t.traceAll) {
        s.state = kDeliveryRequested;
        ManLogBufferEventOn(row);
      }
      ProcessLockRelease();
      break;
    }
    case kLogOpen:
    case kDeliveryRequested:
    case kTracing: {
      CallInfo call;
      ListingFacts facts;
      ParseListing(row, buffer, &call, &facts);
      if (facts.cardSeen) {
        // The shutdown flush of the histories writes the same trace text.
        HistoryLockTake();
        PrintCardInfo(row, number);
        HistoryLockRelease();
      }
      if (facts.lineSeen) {
        SelectiveTraceEndTest(row, number, call);
        SelectiveTraceBeginTest(row, number, call);
      }
      RunErrorTraceTests(row, facts);
      break;
    }
    default:
      break;
  }
}

void ListUnderLock(void (*list)(uint32_t, uint32_t), uint32_t row, uint32_t channel) {
  ProcessLockTake();
  list(row, channel);
  ProcessLockRelease();
}

// A fax or modem event names the channel of a call of that kind.
void CallEvent(uint32_t row, const ElementView& e, bool& skip, uint8_t type, void (*list)(uint32_t, uint32_t)) {
  if (skip) {
    skip = false;  // the answer to switching the event on
    return;
  }
  uint32_t channel = ElementValue(e);
  if (channel == 0) return;
  if (channel <= kCallChannels) sessions[row].callType[channel] = type;
  ListUnderLock(list, row, channel);
}

void EventIndication(uint32_t row, ByteView buffer) {
  AdapterSession& s = sessions[row];
  uint16_t state = s.state.load();
  if (state != kLogOpen && state != kDeliveryRequested && state != kTracing) return;
  ElementView e;
  if (!ReadElement(buffer, kTraceEntryOffset, &e)) return;
  PathText path = ElementPath(e);
  const char* p = path.text;

  // State\<prefix><n>...: a channel's own variable; only its going idle counts.
  uint32_t channel = 0;
  if (ChannelPathRest(row, p, &channel)) {
    if (LineStateCode(e) == kLineIdle && channel >= 1 && channel <= kCallChannels) {
      if (s.callType[channel] == kFaxCall) ListUnderLock(ManListChannelFax, row, channel);
      if (s.callType[channel] == kModemCall) ListUnderLock(ManListChannelModem, row, channel);
      s.callType[channel] = kNoCall;
    }
    return;
  }
  if (std::strncmp(p, "State\\", 6) != 0) return;
  const char* rest = p + 6;
  if (std::strcmp(rest, "Line Event") == 0) s.lineMode = 1;
  if ((s.lineMode == 0 && std::strcmp(rest, "B Event") == 0) ||
      (s.lineMode == 1 && std::strcmp(rest, "Line Event") == 0)) {
    channel = ElementValue(e);
    if (channel == 0) return;
    ProcessLockTake();
    // The open window's channel is listed too, so its end is seen even when
    // another channel changed.
    if (s.window.active && s.window.channel != channel) ManListChannel(row, s.window.channel);
    ManListChannel(row, channel);
    ProcessLockRelease();
  } else if (std::strcmp(rest, "FAX Event") == 0) {
    CallEvent(row, e, s.faxEventSkip, kFaxCall, ManListChannelFax);
  } else if (std::strcmp(rest, "Modem Event") == 0) {
    CallEvent(row, e, s.modemEventSkip, kModemCall, ManListChannelModem);
  }
}

// Of a run of entries without time stamp the first four keep 0; from the
// fifth on they get the tick count, until a stamped entry comes.
bool ReplaceZeroStamp(uint32_t stamp) {
  if (stamp != 0) {
    tickStampActive = false;
    zeroStampCount = 0;
    return false;
  }
  if (tickStampActive) return true;
  if (zeroStampCount++ < static_cast<int32_t>(kZeroStampsKept)) return false;
  tickStampActive = true;
  return true;
}

void TraceIndication(uint32_t row, ByteView buffer) {
  AdapterSession& s = sessions[row];
  uint16_t state = s.state.load();
  if (state == kDeliveryRequested) {
    // The first entry after delivery was switched on is not kept.
    ProcessLockTake();
    if (s.state == kDeliveryRequested) s.state = kTracing;
    ProcessLockRelease();
    PrintEventsLine();
    ProcessLockTake();
    ManSelectTraceDirectory(row);
    ProcessLockRelease();
    return;
  }
  if (state != kLogOpen && state != kTracing) return;
  s.eventCount.fetch_add(1, std::memory_order_relaxed);
  PrintEventsLine();
  if (!traceStream) return;

  ByteView entry = SubView(buffer, kTraceEntryOffset, kMaxEntrySpan);
  uint8_t stamped[kMaxEntrySpan];
  if (ReplaceZeroStamp(U32LEOr(entry, 0, 1))) {
    uint32_t tick = TickCountMs();
    CopyBytes(entry, 0, stamped, sizeof stamped);
    if (entry.size >= 4) {
      stamped[0] = static_cast<uint8_t>(tick);
      stamped[1] = static_cast<uint8_t>(tick >> 8);
      stamped[2] = static_cast<uint8_t>(tick >> 16);
      stamped[3] = static_cast<uint8_t>(tick >> 24);
    }
    entry = MakeByteView(stamped, entry.size);
  }
  CaptureTraceEntry(row, entry);
  FollowTraceEntry(row, entry);
  if (s.history.buffer) {
    StoreHistoryEntry(s.history, row, entry);
  } else if (traceSettings.historyBytes == 0) {
    PrintTraceEntry(row, entry);
  } else {
    // A row whose history could not be had prints at once, while the
    // shutdown flush of the other rows may be writing the trace text.
    HistoryLockTake();
    PrintTraceEntry(row, entry);
    HistoryLockRelease();
  }
}

}  // namespace

void HandleIndication(const uint8_t* buffer) {
  ByteView view = MakeByteView(buffer, kIndicationBufferSize);
  uint8_t code = U8Or(view, 0);
  if (code == kEmptySlot) return;
  uint16_t number = U16LEOr(view, kHandleOffset);
  uint32_t row = FindSessionByHandle(number);
  switch (code) {
    case kManInfoInd:
      InfoIndication(row, number, view);
      break;
    case kManEventInd:
      EventIndication(row, view);
      break;
    case kManTraceInd:
      TraceIndication(row, view);
      break;
    default:
      break;
  }
  CheckSegmentSize();
}
