#include "call_summary.h"

#include <cstdio>
#include <cstring>

#include "calls/call_table.h"
#include "call_text.h"
#include "calls/call_tracking.h"
#include "capture_inputs.h"
#include "capture_walk.h"
#include "common/field_out.h"
#include "common/hex_dump.h"
#include "common/text_out.h"
#include "decode/signalling_facts.h"
#include "decode_errors.h"
#include "decode_options.h"
#include "time_modes.h"
#include "expert_report.h"

namespace {

// The values index both heading arrays and give the order of output, so a new column needs an
// entry at the same place in each. The findings column stays last, because leaving it out is done
// by lowering columnCount by one.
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
  kColumnFindings,  // with --expert only
  kColumns
};

constexpr const char* kTableHeadings[kColumns] = {"Result", "Ctrl",    "CR",      "Dir",      "B",     "Calling", "Called",
                                                  "SETUP",  "CONNECT", "Release", "Duration", "Cause", "",        "Facility", "Findings"};
// Of the 15 columns the HTML table leaves out the findings and shares one column between cause and
// cause text, which makes 13.
static_assert(kCallTableColumns == kColumnFindings - 1);  // the findings column is --expert's
constexpr const char* kCsvHeadings[kColumns] = {"result",  "controller", "call_reference", "direction", "b_channel",
                                                "calling", "called",     "setup",          "connect",   "release",
                                                "duration", "cause",     "cause_text",     "facility", "findings"};
// Includes the closing zero, so the put functions below keep at most 159 characters and silently
// drop the rest.
constexpr uint32_t kCellMax = 160;
// A row is at most 14 cells of kCellMax characters with their padding: the
// rows are written in pieces of many, never cut, so a row's trailing blanks
// can still be taken back.
constexpr uint32_t kRowRoom = 8192;

CallTable* calls = nullptr;  // the table printed
uint32_t rowSlot = 0;        // the slot of the call whose row is filled (for its findings)
TextOut out;

// The tracker reports through fromFrame, which is not needed here; RunCallSummary asks
// CallsFromFrames once after the walk instead.
int TrackItem(const WalkedItem& item, void*) {
  bool fromFrame;
  TrackWalkedItem(firstPassCalls, item, &fromFrame);
  return 0;
}

int FollowItem(const WalkedItem& item, void*) {
  FollowWalkedItem(expertFollower, item);
  return 0;
}

uint32_t columnCount = kColumnFindings;  // kColumns with --expert

void FlushBeforeRow() {
  if (TextRoom(out) < kRowRoom) TextFlush(out);
}

// The put functions append, so one cell can be built from several pieces. The text is not set at
// construction; FillCell empties the cell before each use.
struct Cell {
  char text[kCellMax];
  uint32_t length = 0;
};

// The text as far as the cell has room (one byte stays for the zero).
void CellPutN(Cell& cell, const char* text, uint32_t n) {
  uint32_t room = kCellMax - 1 - cell.length;
  if (n > room) n = room;
  if (n) std::memcpy(cell.text + cell.length, text, n);
  cell.length += n;
  cell.text[cell.length] = 0;
}

void CellPut(Cell& cell, const char* text) { CellPutN(cell, text, static_cast<uint32_t>(std::strlen(text))); }

void CellUnsigned(Cell& cell, uint32_t value, uint32_t minDigits = 1) {
  char digits[kUnsignedDigitsMax];
  CellPutN(cell, digits, FormatUnsigned(digits, value, minDigits));
}

// "%0<minDigits>x" of a 16-bit value.
void CellHex(Cell& cell, uint32_t value, uint32_t minDigits) {
  char digits[kHexDigitsMax];
  CellPutN(cell, digits, FormatHex(digits, value, minDigits, HexCase::kLower));
}

// The text of one of the shared pieces (call_text.h), composed apart.
void CellLine(Cell& cell, const TextLine& line) { CellPutN(cell, line.buffer, line.length); }

void CellNumber(Cell& cell, const NumberFact& number) {
  TextLine line;
  PutCallNumber(line, number);
  CellLine(cell, line);
}

// Times as in the line prefix of the trace.
void CellAdapterTime(Cell& cell, uint32_t t) {
  TextLine line;
  PutAdapterTime(line, t);
  CellLine(cell, line);
}

// What the time columns count from in --time=delta: the SETUP of the row
// before, and for CONNECT and release the call's SETUP (or CONNECT).
using RowContext = CallRowContext;

uint64_t traceStart = 0;  // capture time of the first record: the zero of --time=rel

// A call time in the --time form; adapter: as in the line prefix of the
// trace. A delta without its reference counts from the first record.
void CellTime(Cell& cell, bool present, uint32_t adapterTime, uint64_t captured, bool haveReference,
              uint64_t reference) {
  // Leaves the cell empty, which each printer shows in its own way: "-" in the table, nothing
  // between the commas in CSV, null in JSON.
  if (!present) return;
  if (decodeSettings.time == kTimeAdapter) {
    CellAdapterTime(cell, adapterTime);
    return;
  }
  TimeText t;
  switch (decodeSettings.time) {
    // Already handled above, since this form uses the adapter's own clock and not the capture
    // time.
    case kTimeAdapter: break;
    case kTimeAbsolute: WallClockText(t, captured, decodeSettings.utc); break;
    // The unsigned difference is read as signed, so a time 5 ns before the zero gives -5 and not a
    // huge value. The delta form does the same.
    case kTimeRelative: SecondsText(t, static_cast<int64_t>(captured - traceStart)); break;
    case kTimeDelta:
      SecondsText(t, static_cast<int64_t>(captured - (haveReference ? reference : traceStart)));
      break;
  }
  CellPut(cell, t.text);
}

void CellChannel(Cell& cell, const ChannelField& channel) {
  TextLine line;
  PutCallChannel(line, channel);
  CellLine(cell, line);
}

void CellOperations(Cell& cell, const CallRecord& call) {
  for (uint32_t i = 0; i < call.operationCount; ++i) {
    if (i) CellPut(cell, " ");
    TextLine line;
    PutCallOperation(line, call.operation[i]);
    CellLine(cell, line);
  }
  // Marks operations that the call record had no place for; the blank is left out when none were
  // kept.
  if (call.operationsDropped) CellPut(cell, call.operationCount ? " ..." : "...");
}

void FillCauseText(Cell& cell, const CallRecord& call) {
  const char* text = CauseTextFor(call.discriminator, call.causeValue);
  if (!text) return;
  // In the table the value is already in the cell and needs a blank after it; in the cause text
  // column the cell is empty. A cause without a known text adds nothing, so the table then shows
  // the bare number.
  if (cell.length) CellPut(cell, " ");
  CellPut(cell, text);
}

// In the table the cause value and its text share one column.
void FillCell(Cell& cell, const CallRecord& call, Column column, bool table, const RowContext& row) {
  cell.length = 0;
  cell.text[0] = 0;
  switch (column) {
    case kColumnResult: CellPut(cell, CallResultText(ResultOf(call))); break;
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
    case kColumnSetup:
      CellTime(cell, call.hasSetup, call.setupTime, call.setupCaptured, row.havePreviousSetup, row.previousSetup);
      break;
    case kColumnConnect:
      CellTime(cell, call.hasConnect, call.connectTime, call.connectCaptured, call.hasSetup, call.setupCaptured);
      break;
    case kColumnRelease:
      CellTime(cell, call.hasRelease, call.releaseTime, call.releaseCaptured, call.hasConnect || call.hasSetup,
               call.hasConnect ? call.connectCaptured : call.setupCaptured);
      break;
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
    case kColumnFindings:
      cell.length = CallFindingCodes(rowSlot, cell.text, kCellMax);
      break;
    case kColumns: break;
  }
}

// Whether the call is one the filters ask for (every call without filters).
bool Shown(const CallRecord& call) { return !decodeSettings.filter.any || CallMatches(decodeSettings.filter, call); }

bool RightAligned(Column column) { return column == kColumnController || column == kColumnDuration; }

// Steps the row context past a row.
void NextRow(RowContext& row, const CallRecord& call) {
  // A row without a SETUP leaves the older reference in place. With SETUPs at 10 s, none and 14 s,
  // the third row shows a delta of 4 s.
  if (!call.hasSetup) return;
  row.havePreviousSetup = true;
  row.previousSetup = call.setupCaptured;
}

// The rows come one call at a time: while the calls are walked, each call
// that leaves the table for a newer one (call_table.h), then those held at
// the end in the order they began. The table's columns are as wide as their
// widest cell: its rows are sized in a walk of their own first when calls
// left the table (more calls than it holds), else from the calls held.
enum RowPass { kRowsSized, kRowsPrinted };

struct Rows {
  RowPass pass = kRowsPrinted;
  CallSummaryFormat format = kCallSummaryTable;
  RowContext row;
  CallCounts counted;
  uint32_t width[kColumns] = {};
};
Rows rows;
const WalkCounts* walking = nullptr;  // the walk's counts, while it runs
uint32_t order[kCallsMax];            // the calls held, in the order they began

void PutTableCell(Column c, const char* text, uint32_t length, bool last) {
  uint32_t pad = rows.width[c] > length ? rows.width[c] - length : 0;
  if (RightAligned(c)) TextRepeat(out, ' ', pad);
  TextPut(out, text, length);
  if (last) return;
  if (!RightAligned(c)) TextRepeat(out, ' ', pad);
  TextPut(out, "  ", 2);
}

void EndTableLine() {
  while (out.length && out.buffer[out.length - 1] == ' ') --out.length;
  TextChar(out, '\n');
}

void StartRows(RowPass pass) {
  rows.pass = pass;
  rows.row = RowContext{};
  rows.counted = CallCounts{};
  if (pass == kRowsSized)
    for (uint32_t c = 0; c < columnCount; ++c) rows.width[c] = static_cast<uint32_t>(strlen(kTableHeadings[c]));
}

void PutTableHeadings() {
  for (uint32_t c = 0; c < columnCount; ++c) {
    if (c == kColumnCauseText) continue;
    const char* heading = kTableHeadings[c];
    PutTableCell(static_cast<Column>(c), heading, static_cast<uint32_t>(strlen(heading)), c + 1 == columnCount);
  }
  EndTableLine();
}

void PutTableRow(const CallRecord& call) {
  Cell cell;
  if (rows.pass == kRowsSized) {
    for (uint32_t c = 0; c < columnCount; ++c) {
      FillCell(cell, call, static_cast<Column>(c), true, rows.row);
      if (cell.length == 0) cell.length = 1;  // "-"
      if (cell.length > rows.width[c]) rows.width[c] = cell.length;
    }
    return;
  }
  for (uint32_t c = 0; c < columnCount; ++c) {
    if (c == kColumnCauseText) continue;
    FillCell(cell, call, static_cast<Column>(c), true, rows.row);
    bool empty = cell.length == 0;
    PutTableCell(static_cast<Column>(c), empty ? "-" : cell.text, empty ? 1 : cell.length, c + 1 == columnCount);
  }
  EndTableLine();
  FlushBeforeRow();
}

void PutTableTotals() {
  TextPrintf(out, "%llu call%s, %llu failed, %llu open\n", static_cast<unsigned long long>(rows.counted.shown),
             rows.counted.shown == 1 ? "" : "s", static_cast<unsigned long long>(rows.counted.failed),
             static_cast<unsigned long long>(rows.counted.open));
}

// The characters that make a field quoted.
struct CsvSpecial {
  bool quoted[256];
  constexpr CsvSpecial() : quoted() {
    quoted[static_cast<unsigned char>(',')] = quoted[static_cast<unsigned char>('"')] = true;
    quoted[static_cast<unsigned char>('\n')] = quoted[static_cast<unsigned char>('\r')] = true;
  }
};
constexpr CsvSpecial kCsvSpecial;

void PutCsvField(const Cell& cell) {
  bool quote = false;
  for (uint32_t i = 0; i < cell.length && !quote; ++i) quote = kCsvSpecial.quoted[static_cast<unsigned char>(cell.text[i])];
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

void PutCsvHeadings() {
  for (uint32_t c = 0; c < columnCount; ++c) {
    if (c) TextChar(out, ',');
    TextPuts(out, kCsvHeadings[c]);
  }
  TextChar(out, '\n');
}

void PutCsvRow(const CallRecord& call) {
  Cell cell;
  for (uint32_t c = 0; c < columnCount; ++c) {
    if (c) TextChar(out, ',');
    FillCell(cell, call, static_cast<Column>(c), false, rows.row);
    PutCsvField(cell);
  }
  TextChar(out, '\n');
  FlushBeforeRow();
}

// A JSON string (common/field_out.h): the cells are texts of the trace, the
// file and the site names as the system gives them.
void PutJsonString(const char* text, uint32_t length, JsonHighBytes high = kJsonHighLatin1) {
  JsonString(out, text, length, high);
}

// Numbers stay numbers, empty fields are null.
bool JsonNumberColumn(Column column) {
  // These cells hold only digits, with a point in the duration, and so can stand unquoted. The
  // cause qualifies only because PrintJson fills it without its text. The call reference is
  // hexadecimal with leading zeros and has to stay a string.
  return column == kColumnController || column == kColumnCause || column == kColumnDuration;
}

// Starts with a comma, so it can only follow another member of the object. These times keep their
// ISO form whatever the --time setting.
void PutJsonWallTime(const char* name, bool present, uint64_t captured) {
  TextPrintf(out, ",\"%s\":", name);
  if (!present) {
    TextPuts(out, "null");
    return;
  }
  TimeText t;
  IsoTimeText(t, captured, decodeSettings.utc);
  PutJsonString(t.text, t.length);
}

// Where the call was recorded: its capture file, and the --site name when one is given.
void PutJsonSource(const char* file) {
  TextPuts(out, ",\"file\":");
  if (file)
    PutJsonString(file, static_cast<uint32_t>(strlen(file)), kJsonHighAsTheyAre);
  else
    TextPuts(out, "null");
  if (!decodeSettings.site) return;
  TextPuts(out, ",\"site\":");
  PutJsonString(decodeSettings.site, static_cast<uint32_t>(strlen(decodeSettings.site)), kJsonHighAsTheyAre);
}

// One object a line: the CSV's fields under its names, and the wall-clock
// times of SETUP, CONNECT and release in ISO 8601, then where it was recorded.
void PutJsonRow(const CallRecord& call) {
  Cell cell;
  TextChar(out, '{');
  for (uint32_t c = 0; c < columnCount; ++c) {
    if (c) TextChar(out, ',');
    FillCell(cell, call, static_cast<Column>(c), false, rows.row);
    PutJsonString(kCsvHeadings[c], static_cast<uint32_t>(strlen(kCsvHeadings[c])));
    TextChar(out, ':');
    if (cell.length == 0)
      TextPuts(out, "null");
    else if (JsonNumberColumn(static_cast<Column>(c)))
      TextPut(out, cell.text, cell.length);
    else
      PutJsonString(cell.text, cell.length);
  }
  PutJsonWallTime("setup_time", call.hasSetup, call.setupCaptured);
  PutJsonWallTime("connect_time", call.hasConnect, call.connectCaptured);
  PutJsonWallTime("release_time", call.hasRelease, call.releaseCaptured);
  PutJsonSource(call.file);
  TextPuts(out, "}\n");
  FlushBeforeRow();
}

// The row of one call, in the form asked for (sized only, in the table's
// first walk).
void PutRow(const CallRecord& call, uint32_t slot) {
  if (!Shown(call)) return;
  rowSlot = slot;
  if (walking) traceStart = walking->firstCaptured;
  if (rows.pass == kRowsPrinted) {
    CountCall(rows.counted, call);
  }
  if (rows.format == kCallSummaryCsv)
    PutCsvRow(call);
  else if (rows.format == kCallSummaryJson)
    PutJsonRow(call);
  else
    PutTableRow(call);
  NextRow(rows.row, call);
}

// A call leaves its table: its row, when that table stands for the calls
// (the frames' while no signalling message was seen).
void RowLeaving(const CallRecord& call, uint32_t slot, void* context) {
  CallTable* table = static_cast<CallTable*>(context);
  bool frames = table == &firstPassCalls.frames;
  if (frames != (firstPassCalls.messagesSeen == 0)) return;
  calls = table;
  PutRow(call, slot);
}

// The rows of the calls held at the end, in the order they began.
void PutHeldRows() {
  uint32_t n = CallsInOrder(*calls, order);
  for (uint32_t k = 0; k < n; ++k) PutRow(calls->call[order[k]], order[k]);
}

// One walk of the files: the calls tracked (and followed with --expert),
// the rows of those that leave the table put as they leave.
int WalkCalls(int argc, char** argv, WalkCounts* counts) {
  ResetCallTracking(firstPassCalls);
  if (decodeSettings.expert) ResetExpertFollower(expertFollower, firstPassCalls, decodeSettings.expertSettings);
  firstPassCalls.messages.leaving = firstPassCalls.frames.leaving = RowLeaving;
  firstPassCalls.messages.leavingContext = &firstPassCalls.messages;
  firstPassCalls.frames.leavingContext = &firstPassCalls.frames;
  walking = counts;
  int status = WalkCaptureFiles(argc, argv, decodeSettings.expert ? FollowItem : TrackItem, nullptr, counts,
                                decodeSettings.expert);  // --expert: the layer-2 events too
  walking = nullptr;
  if (status) return 1;
  traceStart = counts->firstCaptured;
  calls = &CallsOf(firstPassCalls);
  return 0;
}

}  // namespace

// Has to be called before PutCallTableCell when times are relative or delta, as both forms can
// count from this value.
void SetCallTimesStart(uint64_t firstCaptured) { traceStart = firstCaptured; }

const char* CallTableHeading(uint32_t column) {
  // Callers number the columns without the cause text: 11 stays the cause, and 12 becomes 13, the
  // facility. PutCallTableCell makes the same step, so headings and cells agree.
  return kTableHeadings[column < kColumnCauseText ? column : column + 1];
}

void PutCallTableCell(TextBuilder& out, const CallRecord& call, uint32_t column, const CallRowContext& row) {
  Cell cell;
  FillCell(cell, call, static_cast<Column>(column < kColumnCauseText ? column : column + 1), true, row);
  // Writes to the caller's builder, which hides this file's own output of the same name. An empty
  // cell writes nothing, and the caller chooses what to show instead.
  TextPut(out, cell.text, cell.length);
}

void NextCallRow(CallRowContext& row, const CallRecord& call) { NextRow(row, call); }

int RunCallSummary(CallSummaryFormat format, int argc, char** argv) {
  out.file = stdout;
  TextClear(out);
  WalkCounts counts;
  columnCount = decodeSettings.expert ? kColumns : kColumnFindings;
  rows.format = format;
  if (format == kCallSummaryTable) {
    // The table's widths: from the calls held when none left, else from a
    // walk of their own, and the rows in a second walk.
    if (InputsIncludeStandardInput(argc, argv) && KeepStandardInput()) return 1;
    StartRows(kRowsSized);
    if (WalkCalls(argc, argv, &counts)) return 1;
    PutHeldRows();
    bool again = firstPassCalls.messages.left || firstPassCalls.frames.left;
    StartRows(kRowsPrinted);
    PutTableHeadings();
    if (again && WalkCalls(argc, argv, &counts)) return 1;
    if (!again) calls = &CallsOf(firstPassCalls);
  } else {
    StartRows(kRowsPrinted);
    if (format == kCallSummaryCsv) PutCsvHeadings();
    if (WalkCalls(argc, argv, &counts)) {
      TextClear(out);
      return 1;
    }
  }
  if (CallsFromFrames(firstPassCalls)) {
    DecodeNote("no signalling messages in the trace; the calls are those of the D-channel frames\n");
  }
  PutHeldRows();
  if (format == kCallSummaryTable) PutTableTotals();
  int error = TextFlush(out);
  if (calls->dropped)
    DecodeNote("more than %u calls open at once: %llu not shown\n", kCallsMax,
            static_cast<unsigned long long>(calls->dropped));
  if (error || fflush(stdout) != 0 || ferror(stdout)) {
    return StandardOutputFault();
  }
  return 0;
}
