/*
 * Turns one stored trace entry into text: a prefix with controller number and time, then the
 * record text and newline from DecodeTraceRecord. Both entry printers write the prefix first and
 * then hand the same entry to that dispatcher. What is remembered between entries lives in the
 * signalling assembly and the register dump, and ResetDecoderState clears both.
 */
#include "decode/trace_entry.h"

#include <cstring>

#include "common/record_types.h"
#include "common/trace_settings.h"
#include "decode/register_dump.h"
#include "decode/sig_assembly.h"
#include "decode/trace_record.h"

uint32_t TraceEntrySpan(ByteView entry) {
  // Adding 3 before the mask rounds up: an entry length of 13 makes 21 bytes and a span of 24.
  uint32_t span = (U16LEOr(entry, kEntryLength) + kEntryHeaderSize + 3u) & ~3u;
  return span < kMaxEntrySpan ? span : kMaxEntrySpan;
}

namespace {

constexpr uint32_t kControllerTagMax = 6 + 1 + kUnsignedDigitsMax + 2;

// The tag of ControllerTagFormat() and the blank after it, without the
// printf machinery: this runs for every entry. Returns its length.
uint32_t FormatControllerTag(char* prefix, uint32_t controller) {
  uint32_t n = 0;
  if (ControlIsStderr()) {
    std::memcpy(prefix, "[C:", 3);
    n = 3;
  } else {
    std::memcpy(prefix, "[Ctrl ", 6);
    n = 6;
  }
  if (static_cast<int>(controller) < 0) {
    prefix[n++] = '-';
    // Unsigned negation is defined for every value, even the lowest int; 0xFFFFFFFF prints as -1.
    controller = 0u - controller;
  }
  n += FormatUnsigned(prefix + n, controller, 1);
  prefix[n++] = ']';
  prefix[n++] = ' ';
  return n;
}

}  // namespace

void PrintTraceEntryPrefix(TextBuilder& out, uint32_t controller, uint32_t t, const char* time, uint32_t timeLength) {
  if (time) {
    char tag[kControllerTagMax];
    TextPut(out, tag, FormatControllerTag(tag, controller));
    TextPut(out, time, timeLength);
    TextPut(out, " - ", 3);
    return;
  }
  // The prefix composed in one piece.
  char apart[kControllerTagMax + 7 + 1 + 4 + 1 + 3 + 3];
  char* prefix = TextSpace(out, sizeof apart, apart);
  uint32_t n = FormatControllerTag(prefix, controller);
  n += FormatUnsigned(prefix + n, t / 3600000u, 1);  // at most 1193 hours
  prefix[n++] = ':';
  // The middle field is the second within the hour, so 3725042 ms reads 1:0125:042.
  n += FormatUnsigned(prefix + n, t / 1000u % 3600u, 4);
  prefix[n++] = ':';
  n += FormatUnsigned(prefix + n, t % 1000u, 3);
  std::memcpy(prefix + n, " - ", 3);
  n += 3;
  TextCommit(out, prefix, n);
}

void PrintTraceEntryAs(TextOut& out, uint32_t controller, ByteView entry) {
  PrintTraceEntryPrefix(out, controller, U32LEOr(entry, kEntryTimeStamp));
  DecodeTraceRecord(out, entry);
}

void PrintTraceEntryTimed(TextOut& out, uint32_t controller, const char* time, uint32_t timeLength, ByteView entry) {
  // The 0 shows only when time is null, as 0:0000:000; the entry's own stamp is not used.
  PrintTraceEntryPrefix(out, controller, 0, time, timeLength);
  DecodeTraceRecord(out, entry);
}

void ResetDecoderState() {
  ResetSigAssembly();
  ResetRegisterDump();
}
