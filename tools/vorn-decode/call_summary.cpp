#include "call_summary.h"

#include <cstdio>
#include <cstring>

#include "call_table.h"
#include "capture_walk.h"
#include "common/hex_dump.h"
#include "common/text_out.h"
#include "decode/lapd_frame.h"
#include "decode/signalling_facts.h"

namespace {

enum Column {
  kColumnResult,
  kColumnController,
  kColumnCallReference,
  kColumnDirection,
  kColumnChannel,
  kColumnCalling,
  kColumnCalled,
  kColumnSetup,
  kColumnConnect,
  kColumnRelease,
  kColumnDuration,
  kColumnCause,
  kColumnCauseText,
  kColumnFacility,
  kColumns
};

constexpr const char* kTableHeadings[kColumns] = {"Result", "Ctrl",    "CR",      "Dir",      "B",     "Calling", "Called",
                                                  "SETUP",  "CONNECT", "Release", "Duration", "Cause", "",        "Facility"};
constexpr const char* kCsvHeadings[kColumns] = {"result",  "controller", "call_reference", "direction", "b_channel",
                                                "calling", "called",     "setup",          "connect",   "release",
                                                "duration", "cause",     "cause_text",     "facility"};
constexpr uint32_t kCellMax = 160;
// A row is at most 14 cells of kCellMax characters with their padding: the
// rows are written in pieces of many, never cut, so a row's trailing blanks
// can still be taken back.
constexpr uint32_t kRowRoom = 8192;

// The calls of the signalling messages, and those of the Q.931 messages in
// the D-channel frames, used when the trace holds no signalling messages.
CallTable messageCalls;  // large: kept out of the stack
CallTable frameCalls;
CallTable* calls = &messageCalls;  // the table printed
uint64_t messagesSeen = 0;
TextOut out;

int TrackItem(const WalkedItem& item, void*) {
  SignallingFacts facts;
  if (item.kind == kWalkedMessage) {
    messagesSeen += 1;
    ExtractSignallingFacts(item.bytes, &facts);
    TrackMessage(messageCalls, item, facts);
    return 0;
  }
  ByteView message;
  if (!LapdFrameMessage(item.bytes, &message) || message.size == 0) return 0;
  ExtractSignallingFacts(message, &facts);
  TrackMessage(frameCalls, item, facts);
  return 0;
}

void FlushBeforeRow() {
  if (TextRoom(out) < kRowRoom) TextFlush(out);
}

struct Cell {
  char text[kCellMax];
  uint32_t length = 0;
};

void CellPut(Cell& cell, const char* text) {
  for (; *text && cell.length < kCellMax - 1; ++text) cell.text[cell.length++] = *text;
  cell.text[cell.length] = 0;
}

void CellPutN(Cell& cell, const char* text, uint32_t n) {
  for (uint32_t i = 0; i < n && cell.length < kCellMax - 1; ++i) cell.text[cell.length++] = text[i];
  cell.text[cell.length] = 0;
}

void CellUnsigned(Cell& cell, uint32_t value, uint32_t minDigits = 1) {
  char digits[kUnsignedDigitsMax];
  CellPutN(cell, digits, FormatUnsigned(digits, value, minDigits));
}

// "%0<minDigits>x" of a 16-bit value.
void CellHex(Cell& cell, uint32_t value, uint32_t minDigits) {
  char digits[4];
  uint32_t n = 1;
  while (n < 4 && (value >> (4 * n)) != 0) ++n;
  if (n < minDigits) n = minDigits;
  for (uint32_t i = n; i-- > 0; value >>= 4) digits[i] = kHexLowerDigits[value & 0xF];
  CellPutN(cell, digits, n);
}

// Digits as they stand, with any byte that is not printable shown as '?'.
void CellNumber(Cell& cell, const NumberFact& number) {
  if (!number.present) return;
  for (uint32_t i = 0; i < number.length && cell.length < kCellMax - 1; ++i) {
    unsigned char c = static_cast<unsigned char>(number.digits[i]);
    cell.text[cell.length++] = c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  cell.text[cell.length] = 0;
}

// Times as in the line prefix of the trace: hours, seconds within the hour, milliseconds.
void CellTime(Cell& cell, bool present, uint32_t t) {
  if (!present) return;
  CellUnsigned(cell, t / 3600000u);
  CellPut(cell, ":");
  CellUnsigned(cell, (t / 1000u) % 3600u, 4);
  CellPut(cell, ":");
  CellUnsigned(cell, t % 1000u, 3);
}

void CellChannel(Cell& cell, const ChannelField& channel) {
  switch (channel.kind) {
    case kChannelB:
      CellPut(cell, "B");
      CellUnsigned(cell, channel.number);
      break;
    case kChannelD: CellPut(cell, "D"); break;
    case kChannelAny: CellPut(cell, "any"); break;
    case kChannelNoChannel: CellPut(cell, "none"); break;
    case kChannelOther: CellPut(cell, "?"); break;
    case kChannelNone: break;
  }
}

void CellOperations(Cell& cell, const CallRecord& call) {
  for (uint32_t i = 0; i < call.operationCount; ++i) {
    if (i) CellPut(cell, " ");
    char digits[8];
    const char* name = OperationName(call.operation[i], digits);
    if (name)
      CellPut(cell, name);
    else
      CellUnsigned(cell, ValueOf(call.operation[i]));
  }
  if (call.operationsDropped) CellPut(cell, call.operationCount ? " ..." : "...");
}

void FillCauseText(Cell& cell, const CallRecord& call) {
  const char* text = CauseTextFor(call.discriminator, call.causeValue);
  if (!text) return;
  if (cell.length) CellPut(cell, " ");
  CellPut(cell, text);
}

const char* ResultText(CallResult result) {
  if (result == kCallFailed) return "FAILED";
  if (result == kCallOpen) return "open";
  return "ok";
}

// In the table the cause value and its text share one column.
void FillCell(Cell& cell, const CallRecord& call, Column column, bool table) {
  cell.length = 0;
  cell.text[0] = 0;
  switch (column) {
    case kColumnResult: CellPut(cell, ResultText(ResultOf(call))); break;
    case kColumnController: CellUnsigned(cell, call.controller); break;
    case kColumnCallReference:
      CellHex(cell, call.callReference, call.callReferenceLength == 1 ? 2 : 4);
      break;
    case kColumnDirection:
      CellPut(cell, call.origin == kOriginLocal ? "out" : call.origin == kOriginRemote ? "in" : "?");
      break;
    case kColumnChannel: CellChannel(cell, call.channel); break;
    case kColumnCalling: CellNumber(cell, call.calling); break;
    case kColumnCalled: CellNumber(cell, call.called); break;
    case kColumnSetup: CellTime(cell, call.hasSetup, call.setupTime); break;
    case kColumnConnect: CellTime(cell, call.hasConnect, call.connectTime); break;
    case kColumnRelease: CellTime(cell, call.hasRelease, call.releaseTime); break;
    case kColumnDuration:
      if (call.hasConnect && call.hasRelease) {
        uint32_t ms = call.releaseTime - call.connectTime;  // the adapter's clock may wrap
        CellUnsigned(cell, ms / 1000u);
        CellPut(cell, ".");
        CellUnsigned(cell, ms % 1000u, 3);
      }
      break;
    case kColumnCause:
      if (!call.hasCause) break;
      CellUnsigned(cell, call.causeValue);
      if (table) FillCauseText(cell, call);
      break;
    case kColumnCauseText:
      if (!table && call.hasCause) FillCauseText(cell, call);
      break;
    case kColumnFacility: CellOperations(cell, call); break;
    case kColumns: break;
  }
}

bool RightAligned(Column column) { return column == kColumnController || column == kColumnDuration; }

void PrintTable() {
  uint32_t width[kColumns];
  for (uint32_t c = 0; c < kColumns; ++c) width[c] = static_cast<uint32_t>(strlen(kTableHeadings[c]));
  Cell cell;
  for (uint32_t i = 0; i < calls->count; ++i)
    for (uint32_t c = 0; c < kColumns; ++c) {
      FillCell(cell, calls->call[i], static_cast<Column>(c), true);
      if (cell.length == 0) cell.length = 1;  // "-"
      if (cell.length > width[c]) width[c] = cell.length;
    }
  auto putCell = [&](Column c, const char* text, uint32_t length, bool last) {
    uint32_t pad = width[c] > length ? width[c] - length : 0;
    if (RightAligned(c)) TextRepeat(out, ' ', pad);
    TextPut(out, text, length);
    if (last) return;
    if (!RightAligned(c)) TextRepeat(out, ' ', pad);
    TextPut(out, "  ", 2);
  };
  auto endLine = [&]() {
    while (out.length && out.buffer[out.length - 1] == ' ') --out.length;
    TextChar(out, '\n');
  };

  for (uint32_t c = 0; c < kColumns; ++c) {
    if (c == kColumnCauseText) continue;
    const char* heading = kTableHeadings[c];
    putCell(static_cast<Column>(c), heading, static_cast<uint32_t>(strlen(heading)), c + 1 == kColumns);
  }
  endLine();
  uint32_t failed = 0;
  uint32_t open = 0;
  for (uint32_t i = 0; i < calls->count; ++i) {
    const CallRecord& call = calls->call[i];
    CallResult result = ResultOf(call);
    if (result == kCallFailed) ++failed;
    if (result == kCallOpen) ++open;
    for (uint32_t c = 0; c < kColumns; ++c) {
      if (c == kColumnCauseText) continue;
      FillCell(cell, call, static_cast<Column>(c), true);
      bool empty = cell.length == 0;
      putCell(static_cast<Column>(c), empty ? "-" : cell.text, empty ? 1 : cell.length, c + 1 == kColumns);
    }
    endLine();
    FlushBeforeRow();
  }
  TextPrintf(out, "%u call%s, %u failed, %u open\n", calls->count, calls->count == 1 ? "" : "s", failed, open);
}

void PutCsvField(const Cell& cell) {
  bool quote = false;
  for (uint32_t i = 0; i < cell.length; ++i)
    if (cell.text[i] == ',' || cell.text[i] == '"' || cell.text[i] == '\n' || cell.text[i] == '\r') quote = true;
  if (!quote) {
    TextPut(out, cell.text, cell.length);
    return;
  }
  TextChar(out, '"');
  for (uint32_t i = 0; i < cell.length; ++i) {
    if (cell.text[i] == '"') TextChar(out, '"');
    TextChar(out, cell.text[i]);
  }
  TextChar(out, '"');
}

void PrintCsv() {
  for (uint32_t c = 0; c < kColumns; ++c) {
    if (c) TextChar(out, ',');
    TextPuts(out, kCsvHeadings[c]);
  }
  TextChar(out, '\n');
  Cell cell;
  for (uint32_t i = 0; i < calls->count; ++i) {
    for (uint32_t c = 0; c < kColumns; ++c) {
      if (c) TextChar(out, ',');
      FillCell(cell, calls->call[i], static_cast<Column>(c), false);
      PutCsvField(cell);
    }
    TextChar(out, '\n');
    FlushBeforeRow();
  }
}

}  // namespace

int RunCallSummary(CallSummaryFormat format, int argc, char** argv) {
  ResetCallTable(messageCalls);
  ResetCallTable(frameCalls);
  messagesSeen = 0;
  calls = &messageCalls;
  out.file = stdout;
  TextClear(out);
  WalkCounts counts;
  int status = WalkCaptureFiles(argc, argv, TrackItem, nullptr, &counts);
  if (status) return 1;
  if (messagesSeen == 0 && frameCalls.count) {
    calls = &frameCalls;
    fprintf(stderr, "vorn-decode: no signalling messages in the trace; the calls are those of the D-channel frames\n");
  }
  if (format == kCallSummaryCsv)
    PrintCsv();
  else
    PrintTable();
  int error = TextFlush(out);
  if (calls->dropped)
    fprintf(stderr, "vorn-decode: more than %u calls: %llu not shown\n", kCallsMax,
            static_cast<unsigned long long>(calls->dropped));
  if (error || fflush(stdout) != 0 || ferror(stdout)) {
    fprintf(stderr, "vorn-decode: cannot write the standard output\n");
    return 1;
  }
  return 0;
}
