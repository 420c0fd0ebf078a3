/*
 * Keeps the settings record and the one buffer for trace text. TraceText and TraceTextFlush both
 * take the buffer's file from traceStream anew, so a changed stream counts from the next call on,
 * also for text already composed.
 */
#include "common/trace_settings.h"

#include <cstring>

TraceSettings traceSettings;
FILE* controlStream = stdout;
FILE* traceStream = nullptr;

namespace {
TextOut traceText;
void (*traceWriteFailed)(int) = nullptr;
bool failureReported = false;
}  // namespace

void ResetTraceSettings() {
  // The atomic members rule out assigning a fresh record, so a new field needs its own line here.
  TraceSettings& s = traceSettings;
  s.bChannelTrace = s.dChannelEvents = s.stringTrace = s.debugTrace = s.traceAll = true;
  s.facilityTrace = false;
  s.fieldDecode = kFieldsOff;
  s.frameMessages = true;
  s.bChannelMask = 0xFFFFFFFFu;
  s.bChannelMaskSet = false;
  s.audioMask = 0;
  s.audioMaskSet = false;
  s.eyeMask = 0;
  s.eyeMaskSet = false;
  s.bTraceLength = 30;
  s.bTraceLengthRequest = 0;
  s.adapterNumber = 0;
  s.hasTraceFileName = false;
  std::memset(s.traceFileName, 0, sizeof s.traceFileName);
  s.ringSegmentBytes = kRingSegmentUnset;
  s.historyBytes = 0;
  std::memset(s.traceNumbers, 0, sizeof s.traceNumbers);
  s.traceNumberCount = 0;
  s.eventsLineEnabled = true;
  s.hasCaptureFileName = false;
  std::memset(s.captureFileName, 0, sizeof s.captureFileName);
}

TextOut& TraceText() {
  traceText.file = traceStream;
  return traceText;
}

void TraceTextFlush() {
  traceText.file = traceStream;
  // TextFlush would keep the text when there is no file, and the buffer would fill up.
  if (!traceStream) {
    TextClear(traceText);
    return;
  }
  int error = TextFlush(traceText);
  if (error && !failureReported && traceWriteFailed) {
    failureReported = true;
    traceWriteFailed(error);
  }
}

void SetTraceWriteFailureHandler(void (*handler)(int)) { traceWriteFailed = handler; }
