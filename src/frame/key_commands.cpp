#include "frame/key_commands.h"

#include <cstdio>

#include "adapter/selected_adapters.h"
#include "common/console_line.h"
#include "common/trace_settings.h"
#include "frame/help_text.h"
#include "frame/number_text.h"
#include "management/adapter_session.h"
#include "management/events_line.h"
#include "management/trace_operations.h"
#include "output/trace_capture_hook.h"
#include "output/trace_follow_hook.h"
#include "platform/platform.h"

namespace {

void (*callsView)() = nullptr;

constexpr uint32_t kInputLineSize = 128;  // 127 characters and the 0
constexpr uint16_t kMaxBTraceLength = 2048;

// A carriage return, spaces and a line feed: wipes out the events line.
void Blank(uint32_t spaces) {
  // Has room for the carriage return, 62 spaces and the line feed. A larger count is cut by the
  // loop, which leaves the last byte free; the widest prompt here asks for 54.
  char line[64];
  uint32_t n = 0;
  line[n++] = '\r';
  while (spaces-- && n < sizeof line - 1) line[n++] = ' ';
  line[n++] = '\n';
  std::fwrite(line, 1, n, controlStream);
  ConsoleLineForget();
}

void Say(const char* text) {
  std::fputs(text, controlStream);
  std::fflush(controlStream);
}

void ForEveryRow(void (*operation)(uint32_t, uint32_t), uint32_t value) {
  for (uint32_t row = 0; row < selectedAdapters.count; ++row) operation(row, value);
}

struct Toggle {
  uint32_t spaces;
  bool gap;  // while off, the trace misses the calls' messages: the capture notes each turn
  bool TraceSettings::*setting;
  const char* offMessage;  // printed when the setting was on
  const char* onMessage;
  void (*off)(uint32_t);
  void (*on)(uint32_t);
};

constexpr Toggle kBChannel = {24, false, &TraceSettings::bChannelTrace, "  Switching B events OFF\n",
                              "  Switching B events ON\n", ManBChannelTraceOff, ManBChannelTraceOn};
constexpr Toggle kDChannel = {28, true, &TraceSettings::dChannelEvents, "  Switching D-Channel events OFF  \n",
                              "  Switching D-Channel events ON   \n", ManDChannelEventsOff, ManDChannelEventsOn};
constexpr Toggle kString = {24, false, &TraceSettings::stringTrace, "  Switching S events OFF  \n",
                            "  Switching S events ON   \n", ManStringTraceOff, ManStringTraceOn};
constexpr Toggle kDebug = {28, false, &TraceSettings::debugTrace, "  Switching Debug events OFF  \n",
                           "  Switching Debug events ON   \n", ManDebugTraceOff, ManDebugTraceOn};

// A row whose trace has begun: the rows a switch may leave with a gap.
bool TraceBegun(uint32_t row) {
  const AdapterSession& s = sessions[row];
  uint16_t state = s.state.load();
  return s.active && (state == kLogOpen || state == kDeliveryRequested || state == kTracing);
}

void RunToggle(const Toggle& t) {
  bool wasOn = traceSettings.*t.setting;
  Blank(t.spaces);
  Say(wasOn ? t.offMessage : t.onMessage);
  PrintEventsLine();
  traceSettings.*t.setting = !wasOn;
  for (uint32_t row = 0; row < selectedAdapters.count; ++row) {
    if (t.gap && TraceBegun(row)) {
      CaptureTraceSwitch(row, kSwitchDChannelEvents, !wasOn);
      FollowTraceSwitch(row);
    }
    (wasOn ? t.off : t.on)(row);
  }
}

// e: complete tracing. A row changes its state and gets its request in one step.
void ToggleTraceAll() {
  bool wasOn = traceSettings.traceAll;
  Blank(24);
  if (wasOn) {
    Say("  Switching Trace events OFF\n");
    PrintEventsLine();
  } else {
    Say("  Switching Trace events ON\n");
  }
  traceSettings.traceAll = !wasOn;
  for (uint32_t row = 0; row < selectedAdapters.count; ++row) {
    AdapterSession& s = sessions[row];
    uint16_t state = s.state.load();
    if (wasOn && (state == kDeliveryRequested || state == kTracing)) {
      s.state = kLogOpen;
      CaptureTraceSwitch(row, kSwitchCompleteTrace, false);
      FollowTraceSwitch(row);
      ManLogBufferEventOff(row);
    } else if (!wasOn && state == kLogOpen) {
      s.state = kDeliveryRequested;
      CaptureTraceSwitch(row, kSwitchCompleteTrace, true);
      FollowTraceSwitch(row);
      ManLogBufferEventOn(row);
    }
  }
}

// Reads the prompt's answer; a first character equal to the key is dropped.
const char* ReadAnswer(char key, char (&line)[kInputLineSize]) {
  ConsoleReadLine(line, kInputLineSize);
  // Drops one character at most: "#1f" gives "1f", but "##1f" leaves "#1f", which is no number.
  // The result points into the caller's line and lives no longer than that.
  return line[0] == key ? line + 1 : line;
}

void AskTraceLength() {
  char line[kInputLineSize];
  Blank(51);
  Say("Enter the new trace buffer size\n");
  // An answer without a number gives 0. A negative one turns into a large unsigned value and meets
  // the limit: -1 becomes 65535 and then 2048.
  uint16_t length = static_cast<uint16_t>(static_cast<uint32_t>(ParseDecimal(ReadAnswer('l', line))));
  traceSettings.bTraceLength = length > kMaxBTraceLength ? kMaxBTraceLength : length;
  // load() is needed because a variable argument must be a plain value, not the atomic itself.
  std::fprintf(controlStream, "  Using the B-ch trace length of %d bytes\n", traceSettings.bTraceLength.load());
  std::fflush(controlStream);
  for (uint32_t row = 0; row < selectedAdapters.count; ++row) ManSetBTraceLength(row, traceSettings.bTraceLength);
}

struct MaskPrompt {
  char key;
  uint32_t spaces;
  const char* prompt;
  // Used as a printf format with the mask as its one argument, so it must hold exactly one
  // conversion for an unsigned 32-bit value.
  const char* confirmation;
  uint32_t TraceSettings::*mask;
  void (*operation)(uint32_t, uint32_t);
};

constexpr MaskPrompt kBMaskPrompt = {'#', 51, "Enter new traced B-channels mask as hex value\n",
                                     "  Set traced B-channels mask to 0x%08x\n", &TraceSettings::bChannelMask,
                                     ManSetBChannelMask};
constexpr MaskPrompt kAudioMaskPrompt = {'*', 54, "Enter new traced audio channels mask as hex value\n",
                                         "  Set traced audio channels mask to 0x%08x\n", &TraceSettings::audioMask,
                                         ManSetAudioChannelMask};
constexpr MaskPrompt kEyeMaskPrompt = {'$', 54, "Enter new traced eye channels mask as hex value\n",
                                       "  Set traced eye channels mask to 0x%08x\n", &TraceSettings::eyeMask,
                                       ManSetEyeChannelMask};

// Stores the answer, confirms the mask now in force and sends that to each row. The answer "1f" to
// the # prompt is confirmed as 0x0000001f.
void AskMask(const MaskPrompt& p) {
  char line[kInputLineSize];
  Blank(p.spaces);
  Say(p.prompt);
  uint32_t value = 0;
  // No hexadecimal number: the mask keeps its value and is sent again.
  if (ParseHex(ReadAnswer(p.key, line), &value)) traceSettings.*p.mask = value;
  std::fprintf(controlStream, p.confirmation, traceSettings.*p.mask);
  std::fflush(controlStream);
  ForEveryRow(p.operation, traceSettings.*p.mask);
}

// The prompts keep the MessageThread's events line off the prompt.
template <typename F>
void Prompting(F ask) {
  // Set back to true afterwards whatever it was before, so calls must not be nested: the inner one
  // would let the events line through during the outer prompt.
  traceSettings.eventsLineEnabled = false;
  ask();
  traceSettings.eventsLineEnabled = true;
}

}  // namespace

void SetCallsViewCommand(void (*view)()) { callsView = view; }

int HandleKey(uint16_t key) {
  switch (key) {
    case 'q':
      return 1;
    case '?':
      PrintHelp();
      break;
    case 'e':
      ToggleTraceAll();
      break;
    case 'b':
      RunToggle(kBChannel);
      break;
    case 'd':
    case 'D':
      RunToggle(kDChannel);
      break;
    case 's':
    case 'S':
      RunToggle(kString);
      break;
    case 't':
    case 'T':
      RunToggle(kDebug);
      break;
    case 'l':
      Prompting(AskTraceLength);
      break;
    case '#':
      Prompting([] { AskMask(kBMaskPrompt); });
      break;
    case '*':
      Prompting([] { AskMask(kAudioMaskPrompt); });
      break;
    case '$':
      Prompting([] { AskMask(kEyeMaskPrompt); });
      break;
    case 'c':
      if (callsView) {
        Blank(24);
        callsView();
        PrintEventsLine();
      }
      break;
    default:
      break;
  }
  std::fflush(controlStream);
  return 0;
}
