#include "decode/trace_entry.h"

#include "common/record_types.h"
#include "common/trace_settings.h"
#include "decode/register_dump.h"
#include "decode/sig_assembly.h"
#include "decode/trace_record.h"

uint32_t TraceEntrySpan(ByteView entry) {
  uint32_t span = (U16LEOr(entry, kEntryLength) + kEntryHeaderSize + 3u) & ~3u;
  return span < kMaxEntrySpan ? span : kMaxEntrySpan;
}

namespace {

// The controller tag of ControllerTagFormat(), without the printf machinery:
// this runs for every entry.
void PutControllerTag(TextOut& out, uint32_t controller) {
  if (ControlIsStderr())
    TextPut(out, "[C:", 3);
  else
    TextPut(out, "[Ctrl ", 6);
  if (static_cast<int>(controller) < 0) {
    TextChar(out, '-');
    controller = 0u - controller;
  }
  TextUnsigned(out, controller);
  TextPut(out, "] ", 2);
}

}  // namespace

void PrintTraceEntryAs(TextOut& out, uint32_t controller, ByteView entry) {
  uint32_t t = U32LEOr(entry, kEntryTimeStamp);
  PutControllerTag(out, controller);
  TextUnsigned(out, t / 3600000u);
  TextChar(out, ':');
  TextUnsigned(out, t / 1000u % 3600u, 4);
  TextChar(out, ':');
  TextUnsigned(out, t % 1000u, 3);
  TextPut(out, " - ", 3);
  DecodeTraceRecord(out, entry);
}

void PrintTraceEntryTimed(TextOut& out, uint32_t controller, const char* time, uint32_t timeLength, ByteView entry) {
  PutControllerTag(out, controller);
  TextPut(out, time, timeLength);
  TextPut(out, " - ", 3);
  DecodeTraceRecord(out, entry);
}

void ResetDecoderState() {
  ResetSigAssembly();
  ResetRegisterDump();
}
