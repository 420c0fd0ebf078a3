// The process-wide settings record, filled by the command line and changed by
// keyboard commands, and the two output streams.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>

#include "common/field_out.h"
#include "common/text_out.h"

constexpr uint32_t kMaxTraceNumbers = 128;
constexpr uint32_t kTraceDigits = 48;
constexpr uint32_t kFileNameMax = 255;
constexpr uint32_t kRingSegmentUnset = 0xFFFFFFFFu;

// One -o/-i number or range (99 bytes of fields).
struct TraceNumberRange {
  uint8_t direction;  // 1 outgoing call to the number (-o), 0 incoming call from it (-i)
  uint8_t lowLength;
  char lowDigits[kTraceDigits];
  uint8_t highLength;
  char highDigits[kTraceDigits];
};

struct TraceSettings {
  bool bChannelTrace = true;
  bool dChannelEvents = true;
  bool stringTrace = true;
  bool debugTrace = true;
  bool traceAll = true;
  bool facilityTrace = false;
  // vorn-decode -V and --json: the named fields of elements and records.
  FieldMode fieldDecode = kFieldsOff;
  // With the field decode: the layer-3 messages of D-channel frames are
  // decoded too (not for captures that hold them as entries of their own).
  bool frameMessages = true;
  uint32_t bChannelMask = 0xFFFFFFFFu;
  bool bChannelMaskSet = false;
  uint32_t audioMask = 0;
  bool audioMaskSet = false;
  uint32_t eyeMask = 0;
  bool eyeMaskSet = false;
  // Read by the decoder on the MessageThread, changed by the l key on the main thread.
  std::atomic<uint16_t> bTraceLength{30};
  int32_t bTraceLengthRequest = 0;
  uint16_t adapterNumber = 0;
  bool hasTraceFileName = false;
  char traceFileName[kFileNameMax + 1] = {};
  uint32_t ringSegmentBytes = kRingSegmentUnset;
  uint32_t historyBytes = 0;
  TraceNumberRange traceNumbers[kMaxTraceNumbers] = {};
  uint16_t traceNumberCount = 0;
  // Read by the MessageThread, changed by keyboard prompts on the main thread.
  std::atomic<bool> eventsLineEnabled{true};
  // -p: raw capture of every trace entry beside the text trace.
  bool hasCaptureFileName = false;
  char captureFileName[kFileNameMax + 1] = {};
};

extern TraceSettings traceSettings;

// Puts every field back to its default (used at start and by tests).
void ResetTraceSettings();

// ControlStream: console messages, standard output at start, standard error after -v.
// TraceStream: the trace; none at start, standard output after -v, else the log
// file or the current ring segment.
extern FILE* controlStream;
extern FILE* traceStream;

inline bool ControlIsStderr() { return controlStream == stderr; }

// The controller tag of every line that names a controller.
inline const char* ControllerTagFormat() { return ControlIsStderr() ? "[C:%d]" : "[Ctrl %d]"; }

// The composition buffer of all text bound for the TraceStream. Writers of
// trace text append to TraceText() and end each record with TraceTextFlush().
TextOut& TraceText();
// Writes the composed text to the TraceStream. On a failed write the handler
// set with SetTraceWriteFailureHandler runs once (it ends the program).
void TraceTextFlush();
void SetTraceWriteFailureHandler(void (*handler)(int errorNumber));
