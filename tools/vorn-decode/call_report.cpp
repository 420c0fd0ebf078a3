#include "call_report.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "call_messages.h"
#include "call_summary.h"
#include "call_text.h"
#include "common/program_version.h"
#include "common/record_types.h"
#include "decode/trace_entry.h"
#include "decode_errors.h"
#include "decode_options.h"
#include "time_modes.h"
#include "expert_report.h"
#include "message_facts_text.h"
#include "platform/output_file.h"
#include "report_pack.h"
#include "report_page.h"
#include "timed_entry.h"

namespace {

ReplacingOutput pageOutput;

constexpr uint32_t kPageFlushRoom = 16384;  // flushed before a piece could not fit
constexpr uint32_t kControllersShown = 32;
constexpr uint32_t kCausesShown = 5;

// The message records are composed in blocks of about this many bytes,
// each written packed (report_pack.h) in its own element.
constexpr uint32_t kPackBlockFull = 192u << 10;

char packStorage[kPackBlockBytes];
TextBuilder packBlock(packStorage, kPackBlockBytes);  // never written: a record fits beside a block not yet full
uint32_t packsWritten = 0;
// The first and last block holding each call's records (+1; 0: none).
uint32_t firstPackOf[kCallsMax];
uint32_t lastPackOf[kCallsMax];

TextOut page;
TextOut entryText;   // one entry's decoded text; never written
TextOut scratch;     // entries decoded for the decoder's state alone
uint64_t traceStart = 0;
uint64_t traceEnd = 0;  // the latest record's capture time
uint64_t messagesWritten = 0;
bool previousSeen[kCallsMax];
// Holds a value only where previousSeen is true for the same call.
uint64_t previousCaptured[kCallsMax];
// --expert: the messages of each call written so far, and its next finding.
uint32_t messagesOfCall[kCallsMax];
// The index plus one of the finding in the follower's list, 0 when the call has no more; it moves
// along nextOfCallPlusOne.
uint32_t nextFinding[kCallsMax];

// --expert: the call's findings raised at or after this message (and before
// its next) as more lines of the message's decoded text, "! error missing-ie: ...".
void PutFindingLines(uint32_t call) {
  if (!decodeSettings.expert) return;
  const FollowerStream& s = FollowedStream(expertFollower);
  // The ordinals compared here count the call's messages from 1, so this must run once for each
  // written message, whether or not it has findings. A second call for one message would attach
  // later findings too early.
  uint32_t ordinal = ++messagesOfCall[call];
  // A finding with ordinal 3 waits through messages 1 and 2 and is added at the third. The loop
  // stops at the first finding with a later ordinal, so it relies on the chain being in rising
  // order.
  while (nextFinding[call] && s.finding[nextFinding[call] - 1].ordinal <= ordinal) {
    const Finding& g = s.finding[nextFinding[call] - 1];
    while (entryText.length && entryText.buffer[entryText.length - 1] == '\n') --entryText.length;
    // The newlines at the end of the text were taken off before, so this one closes the last
    // decoded line. An empty line left between them would become a field of its own in the record.
    TextPuts(entryText, "\n! ");
    PutFindingMark(entryText, g);
    TextChar(entryText, '\n');
    nextFinding[call] = g.nextOfCallPlusOne;
  }
}

// Called between pieces, so that the next one starts with at least kPageFlushRoom bytes free in
// the page buffer.
void Room() {
  if (TextRoom(page) < kPageFlushRoom) TextFlush(page);
}

// A byte of a trace's text in the page's UTF-8: one above 0x7F stands for
// its ISO 8859-1 character, as in the JSON lines and the packet comments.
void PutCharacter(TextBuilder& out, char c) {
  unsigned char b = static_cast<unsigned char>(c);
  if (b < 0x80) {
    TextChar(out, c);
    return;
  }
  TextChar(out, static_cast<char>(0xC0 | b >> 6));
  TextChar(out, static_cast<char>(0x80 | (b & 0x3F)));
}

// How a text goes into the page: as the text of an element or an attribute
// ('"' escaped too), or as a field of a record (no tab or line end, which
// separate records and fields), its bytes above 0x7F in UTF-8 or as they are
// (a message record's block is packed byte by byte and each becomes its
// character then). '<' and '&' are escaped in all of them.
enum HtmlForm : uint8_t { kHtmlText, kHtmlField, kHtmlFieldBytes };

void PutEscaped(TextBuilder& out, const char* text, uint32_t n, HtmlForm form) {
  for (uint32_t i = 0; i < n; ++i) {
    char c = text[i];
    if (c == '<')
      TextPuts(out, "&lt;");
    else if (c == '&')
      TextPuts(out, "&amp;");
    else if (c == '"' && form == kHtmlText)
      TextPuts(out, "&quot;");
    else if ((c == '\t' || c == '\n' || c == '\r') && form != kHtmlText)
      TextChar(out, ' ');
    else if (form == kHtmlFieldBytes)
      TextChar(out, c);
    else
      PutCharacter(out, c);
  }
}

void PutHtml(TextBuilder& out, const char* text, uint32_t n) { PutEscaped(out, text, n, kHtmlText); }
void PutField(TextBuilder& out, const char* text, uint32_t n) { PutEscaped(out, text, n, kHtmlField); }
void PutRecordField(const char* text, uint32_t n) { PutEscaped(packBlock, text, n, kHtmlFieldBytes); }

// The block composed so far, packed, as the element of class "pack".
void WritePackBlock() {
  if (!packBlock.length) return;
  TextPuts(page, "<script type=\"text/plain\" class=\"pack\" data-n=\"");
  TextUnsigned(page, packBlock.length);
  TextPuts(page, "\">");
  PutPacked(page, packBlock.buffer, packBlock.length);
  TextPuts(page, "</script>\n");
  TextClear(packBlock);
  packsWritten += 1;
}

// The decoded lines of the message after the record's other fields.
void PutDecodedLines(const TextBuilder& text) {
  uint32_t at = 0;
  while (at < text.length) {
    uint32_t end = at;
    while (end < text.length && text.buffer[end] != '\n') ++end;
    TextChar(packBlock, '\t');
    PutRecordField(text.buffer + at, end - at);
    at = end + 1;
  }
}

void PutPieces(const FactPieces& pieces, bool causes, bool operations) {
  bool any = false;
  for (uint32_t i = 0; i < pieces.count; ++i) {
    FactKind kind = pieces.kind[i];
    bool wanted = kind == kFactCause ? causes : kind == kFactOperation ? operations : !causes && !operations;
    if (!wanted) continue;
    if (any) TextPuts(packBlock, ", ");
    PutRecordField(pieces.text + pieces.start[i], pieces.length[i]);
    any = true;
  }
}

void PutRecord(uint32_t call, const WalkedItem& item, const SignallingFacts& facts) {
  if (packBlock.length >= kPackBlockFull) WritePackBlock();
  TextBuilder& out = packBlock;
  TextUnsigned(out, call);
  TextPuts(out, item.direction == kDirectionReceived ? "\ti\t" : "\to\t");
  TextHexLower(out, facts.messageType, 2);
  TextChar(out, '\t');
  // On the clock the time shows, so that the ladder's pauses are those the times tell.
  uint64_t ms = decodeSettings.time == kTimeAdapter ? item.timeStamp : (item.captureNanoseconds - traceStart) / 1000000u;
  TextPrintf(out, "%llu\t", static_cast<unsigned long long>(ms));
  bool sincePrevious = decodeSettings.time == kTimeDelta && previousSeen[call];
  TextLine time;
  PutCallTime(time, item.timeStamp, item.captureNanoseconds, sincePrevious ? previousCaptured[call] : traceStart);
  PutRecordField(time.buffer, time.length);
  TextChar(out, '\t');
  TextLine name;
  PutMessageName(name, facts.messageType);
  PutRecordField(name.buffer, name.length);
  TextChar(out, '\t');
  TextChar(out, !facts.hasCause ? '-' : IsNormalClearing(facts.discriminator, facts.causeValue) ? 'c' : 'f');
  FactPieces pieces;
  MessageFactPieces(facts, &pieces);
  TextChar(out, '\t');
  PutPieces(pieces, false, false);
  TextChar(out, '\t');
  PutPieces(pieces, true, false);
  TextChar(out, '\t');
  PutPieces(pieces, false, true);
  PutDecodedLines(entryText);
  TextChar(out, '\n');
  messagesWritten += 1;
  if (!firstPackOf[call]) firstPackOf[call] = packsWritten + 1;
  lastPackOf[call] = packsWritten + 1;
}

// Entries whose decoding carries state to later entries: decoded whether shown or not.
bool CarriesDecoderState(uint8_t type) {
  return type == kRecordSignallingPart || type == kRecordEventPart || type == kRecordRegisterDump;
}

int ReportItem(const WalkedItem& item, void*) {
  NoteRecordTime(item.captureNanoseconds);
  SignallingFacts facts;
  ByteView message;
  // The number is the call's index plus one, and 0 means that the item belongs to no call. Plain
  // entries get 0 without a lookup.
  uint32_t number = item.kind == kWalkedEntry ? 0 : ReplayCallOf(item, &facts, &message);
  bool shown = number && CallChosen(FoundCalls().call[number - 1]);
  uint8_t type = U8Or(item.entry, kEntryRecordType);
  if (!shown) {
    if (CarriesDecoderState(type)) {
      // The text is thrown away. The decoding still has to happen, or a shown entry that builds on
      // this one would be decoded from the wrong state.
      TextClear(scratch);
      PrintTimedEntry(scratch, item.controller, item.entry, item.captureNanoseconds);
    }
    return 0;
  }
  TextClear(entryText);
  PrintTimedEntry(entryText, item.controller, item.entry, item.captureNanoseconds);
  uint32_t call = number - 1;
  // Must follow the decoding, as it adds to entryText, and come before PutRecord, which writes
  // that text out.
  PutFindingLines(call);
  PutRecord(call, item, facts);
  // Set after PutRecord, which still needs the time of the message before.
  previousSeen[call] = true;
  previousCaptured[call] = item.captureNanoseconds;
  return 0;
}

// Controller 1, a one-byte reference 5 and a local origin give "1:05:out". Two calls can share a
// key when a reference is used again; the index in data-i tells them apart.
void PutCallKey(TextBuilder& out, const CallRecord& call) {
  TextUnsigned(out, call.controller);
  TextChar(out, ':');
  TextHexLower(out, call.callReference, call.callReferenceLength == 1 ? 2 : 4);
  TextPuts(out, call.origin == kOriginLocal ? ":out" : call.origin == kOriginRemote ? ":in" : ":?");
}

void PutWallClock(uint64_t captured) {
  TimeText t;
  WallClockText(t, captured, decodeSettings.utc);
  PutHtml(page, t.text, t.length);
}

struct ControllerCount {
  uint32_t controller;
  uint32_t calls;
  uint32_t failed;
};

// When the page is made: now, or SOURCE_DATE_EPOCH (seconds since 1970, shown
// in UTC) for pages that are the same byte for byte from run to run.
void PutMadeTime() {
  TimeText t;
  const char* fixed = std::getenv("SOURCE_DATE_EPOCH");
  char* end = nullptr;
  unsigned long long seconds = fixed && *fixed ? std::strtoull(fixed, &end, 10) : 0;
  if (end && *end == '\0' && seconds <= 253402300799ull) {
    IsoTimeText(t, seconds * 1000000000ull, true);
  } else {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    IsoTimeText(t, ns > 0 ? static_cast<uint64_t>(ns) : 0, decodeSettings.utc);
  }
  PutHtml(page, t.text, t.length);
}

// The capture files as the command line names them ("-" as standard input).
void PutInputFiles(int argc, char** argv) {
  bool optionsEnded = false;
  int i = 0;
  bool first = true;
  while (NextFileArgument(argc, argv, &i, &optionsEnded)) {
    if (!first) TextPuts(page, ", ");
    first = false;
    if (std::strcmp(argv[i], "-") == 0)
      TextPuts(page, "standard input");
    else
      PutHtml(page, argv[i], static_cast<uint32_t>(std::strlen(argv[i])));
    Room();
  }
}

// The summary counts every call of the trace: the tally tracks them all in
// the first pass, each call counted as it leaves the tally's table (ended,
// for a newer call) or, held at the end, in the order the calls began. The
// table and the messages hold the first kCallsMax calls.
CallTracking tallyCalls;
uint32_t tallyOrder[kCallsMax];

struct Tally {
  ControllerCount controllers[kControllersShown];
  uint32_t controllerCount = 0;
  bool moreControllers = false;
  uint64_t causeCalls[kCauseValues] = {};
  uint8_t causeDiscriminator[kCauseValues] = {};
  CallCounts counted;
};
Tally tally;

void TallyCall(const CallRecord& call) {
  if (!CallChosen(call)) return;
  CallResult result = CountCall(tally.counted, call);
  uint32_t k = 0;
  while (k < tally.controllerCount && tally.controllers[k].controller != call.controller) ++k;
  if (k == tally.controllerCount) {
    if (tally.controllerCount == kControllersShown) {
      tally.moreControllers = true;
      k = kControllersShown;
    } else {
      tally.controllers[tally.controllerCount++] = ControllerCount{call.controller, 0, 0};
    }
  }
  if (k < kControllersShown) {
    tally.controllers[k].calls += 1;
    tally.controllers[k].failed += result == kCallFailed;
  }
  if (call.hasCause) {
    uint8_t v = call.causeValue & 0x7F;
    if (tally.causeCalls[v]++ == 0) tally.causeDiscriminator[v] = call.discriminator;
  }
}

void TallyLeaving(const CallRecord& call, uint32_t, void* context) {
  bool frames = context == &tallyCalls.frames;
  if (frames == (tallyCalls.messagesSeen == 0)) TallyCall(call);
}

void StartTally() {
  ResetCallTracking(tallyCalls);
  tallyCalls.messages.leaving = tallyCalls.frames.leaving = TallyLeaving;
  tallyCalls.messages.leavingContext = &tallyCalls.messages;
  tallyCalls.frames.leavingContext = &tallyCalls.frames;
  tally = Tally{};
}

void EndTally() {
  const CallTable& table = CallsOf(tallyCalls);
  uint32_t n = CallsInOrder(table, tallyOrder);
  for (uint32_t k = 0; k < n; ++k) TallyCall(table.call[tallyOrder[k]]);
}

void PutSummary(const WalkCounts& counts, int argc, char** argv) {
  CallTable& calls = FoundCalls();
  const ControllerCount* controllers = tally.controllers;
  uint32_t controllerCount = tally.controllerCount;
  bool moreControllers = tally.moreControllers;
  const uint64_t* causeCalls = tally.causeCalls;
  const uint8_t* causeDiscriminator = tally.causeDiscriminator;
  TextPuts(page, "<section id=\"summary\"><dl>\n<dt>Files</dt><dd id=\"inputs\">");
  PutInputFiles(argc, argv);
  TextPuts(page, "</dd>\n<dt>Made</dt><dd id=\"made\">");
  PutMadeTime();
  TextPuts(page, " by vorn-decode ");
  TextPuts(page, ProgramVersion());
  TextPuts(page, " (commit ");
  PutHtml(page, ProgramCommit(), static_cast<uint32_t>(std::strlen(ProgramCommit())));
  TextPuts(page, ")</dd>\n<dt>Trace</dt><dd>");
  if (counts.entries) {
    PutWallClock(traceStart);
    TextPuts(page, " to ");
    PutWallClock(traceEnd);
    TimeText span;
    SecondsText(span, static_cast<int64_t>(traceEnd - traceStart));
    TextPuts(page, " (");
    PutHtml(page, span.text, span.length);
    TextPuts(page, " s)");
  }
  TextPrintf(page, ", %llu entries, %llu signalling messages</dd>\n<dt>Controllers</dt><dd>",
             static_cast<unsigned long long>(counts.entries), static_cast<unsigned long long>(counts.messages));
  for (uint32_t k = 0; k < controllerCount; ++k)
    TextPrintf(page, "%s%u: %u call%s, %u failed", k ? "; " : "", controllers[k].controller, controllers[k].calls,
               controllers[k].calls == 1 ? "" : "s", controllers[k].failed);
  if (moreControllers) TextPuts(page, "; and more");
  if (controllerCount == 0) TextPuts(page, "none");
  TextPrintf(page, "</dd>\n<dt>Calls</dt><dd id=\"call-counts\">%llu calls, %llu failed, %llu open",
             static_cast<unsigned long long>(tally.counted.shown), static_cast<unsigned long long>(tally.counted.failed),
             static_cast<unsigned long long>(tally.counted.open));
  if (tallyCalls.messages.dropped || tallyCalls.frames.dropped)
    TextPrintf(page, " (more than %u open at once: %llu not followed)", kCallsMax,
               static_cast<unsigned long long>(CallsOf(tallyCalls).dropped));
  if (calls.dropped)
    TextPrintf(page, " (more than %u: %llu not shown)", kCallsMax, static_cast<unsigned long long>(calls.dropped));
  TextPuts(page, "</dd>\n");
  uint64_t findingsDropped = decodeSettings.expert ? FollowedStream(expertFollower).findingsDropped : 0;
  if (findingsDropped)
    TextPrintf(page, "<dt>Findings</dt><dd id=\"findings-left-out\">more than %u findings: %llu not shown</dd>\n",
               kFindingsMax, static_cast<unsigned long long>(findingsDropped));
  TextPuts(page, "<dt>Most frequent causes</dt><dd>");
  bool taken[kCauseValues] = {};
  uint32_t listed = 0;
  for (; listed < kCausesShown; ++listed) {
    uint32_t best = kCauseValues;
    for (uint32_t v = 0; v < kCauseValues; ++v)
      if (!taken[v] && causeCalls[v] && (best == kCauseValues || causeCalls[v] > causeCalls[best])) best = v;
    if (best == kCauseValues) break;
    taken[best] = true;
    TextPrintf(page, "%s%u", listed ? "; " : "", best);
    const char* text = CauseTextFor(causeDiscriminator[best], static_cast<uint8_t>(best));
    if (text) {
      TextChar(page, ' ');
      PutHtml(page, text, static_cast<uint32_t>(std::strlen(text)));
    }
    TextPrintf(page, " (%llu)", static_cast<unsigned long long>(causeCalls[best]));
  }
  if (listed == 0) TextPuts(page, "none");
  TextPuts(page, "</dd>\n</dl></section>\n");
}

// --expert: the call's findings as the search box finds them (the row's data-findings).
void PutRowFindings(uint32_t call) {
  const FollowerStream& s = FollowedStream(expertFollower);
  if (call >= s.callsSeen || !s.call[call].firstFindingPlusOne) return;
  char storage[1024];
  TextBuilder marks(storage, sizeof storage);
  for (uint32_t g = s.call[call].firstFindingPlusOne; g; g = s.finding[g - 1].nextOfCallPlusOne) {
    if (marks.length) TextPuts(marks, "; ");
    PutFindingMark(marks, s.finding[g - 1]);
  }
  PutField(page, marks.buffer, marks.length);
}

void PutCallTable() {
  TextPuts(page,
           "<h2>Calls</h2>\n<div class=\"controls\"><input type=\"search\" id=\"search\" placeholder=\"number, cause, "
           "finding...\" aria-label=\"Find calls\"> <label><input type=\"checkbox\" id=\"failed-only\"> failed calls "
           "only</label> <span class=\"pager\"><button id=\"previous\">&lsaquo; previous</button> <span id=\"page\"></span> "
           "<button id=\"next\">next &rsaquo;</button></span> <span class=\"hint\">Choose a column to sort by it, "
           "a call to see its ladder.</span></div>\n"
           "<div class=\"table-box\"><table id=\"calls\"><thead><tr>");
  for (uint32_t c = 0; c < kCallTableColumns; ++c) {
    const char* heading = CallTableHeading(c);
    TextPuts(page, "<th>");
    PutHtml(page, heading, static_cast<uint32_t>(std::strlen(heading)));
    TextPuts(page, "</th>");
  }
  TextPuts(page, "</tr></thead>\n<tbody></tbody></table></div>\n");
}

// The rows as records (report_page.h), after the message records whose
// blocks they name; the page makes the rows it shows.
void PutCallRows() {
  TextPuts(page, "<script type=\"text/plain\" id=\"call-rows\">");
  CallTable& calls = FoundCalls();
  CallRowContext row;
  for (uint32_t i = 0; i < calls.count; ++i) {
    const CallRecord& call = calls.call[i];
    if (!CallChosen(call)) continue;
    PutCallKey(page, call);
    TextChar(page, '\t');
    TextPuts(page, CallResultText(ResultOf(call)));
    TextChar(page, '\t');
    TextUnsigned(page, i);
    TextChar(page, '\t');
    if (firstPackOf[i]) {
      TextUnsigned(page, firstPackOf[i] - 1);
      TextChar(page, '\t');
      TextUnsigned(page, lastPackOf[i] - 1);
      TextChar(page, '\t');
    } else {
      TextPuts(page, "\t\t");
    }
    if (decodeSettings.expert) PutRowFindings(i);
    for (uint32_t c = 0; c < kCallTableColumns; ++c) {
      TextLine cell;
      PutCallTableCell(cell, call, c, row);
      TextChar(page, '\t');
      if (cell.length)
        PutField(page, cell.buffer, cell.length);
      else
        TextChar(page, '-');
    }
    TextChar(page, '\n');
    NextCallRow(row, call);
    Room();
  }
  TextPuts(page, "</script>\n");
}

void PutHead() {
  // The policy lets the page load nothing and allows inline style and script, which is why both
  // are written into the page itself.
  TextPuts(page,
           "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
           "script-src 'unsafe-inline'\">\n<title>VORN call report</title>\n<style>");
  TextPuts(page, kReportStyle);
  TextPuts(page, "</style></head>\n<body>\n<h1>VORN call report</h1>\n");
}

}  // namespace

int RunCallReport(const char* path, int argc, char** argv) {
  WalkCounts counts;
  StartTally();
  if (FindCalls(argc, argv, &counts, &tallyCalls)) return 1;
  EndTally();
  traceStart = counts.firstCaptured;
  traceEnd = traceStart;
  SetCallTimesStart(traceStart);
  // "-": the page goes to standard output, as --pcapng - writes there; a
  // file's page replaces an earlier one only once it is complete.
  bool toStandardOutput = std::strcmp(path, "-") == 0;
  int openError = toStandardOutput ? 0 : ReplacingOutputOpen(pageOutput, path, "wb");
  if (openError) {
    return DecodeFault("cannot create %s (%s)\n", path, OutputErrorText(openError));
  }
  page.file = toStandardOutput ? stdout : pageOutput.file;
  TextClear(page);
  entryText.file = nullptr;
  scratch.file = nullptr;
  CallTable& calls = FoundCalls();
  uint32_t shown = 0;
  for (uint32_t i = 0; i < calls.count; ++i) {
    if (!CallChosen(calls.call[i])) continue;
    ++shown;
    previousSeen[i] = false;
    messagesOfCall[i] = 0;
    nextFinding[i] = 0;
    firstPackOf[i] = lastPackOf[i] = 0;
    if (!decodeSettings.expert) continue;
    const FollowerStream& followed = FollowedStream(expertFollower);
    if (i < followed.callsSeen) nextFinding[i] = followed.call[i].firstFindingPlusOne;
  }

  PutHead();
  traceEnd = FoundTraceEnd();
  PutSummary(counts, argc, argv);
  PutCallTable();
  TextPuts(page,
           "<h2>Ladder</h2>\n<div id=\"ladder\" data-far=\"");
  TextPuts(page, FarLaneName());
  TextPuts(page,
           "\"><p class=\"hint\">Choose a call in the table.</p></div>\n"
           "<h2>Message</h2>\n<pre id=\"lines\"></pre>\n");
  ResetDecoderState();
  StartCallReplay();
  TextClear(packBlock);
  packsWritten = 0;
  int status = WalkCaptureFiles(argc, argv, ReportItem, nullptr, &counts, true);
  WritePackBlock();
  PutCallRows();
  TextPuts(page, "<script>");
  TextPuts(page, kReportScript);
  TextPuts(page, "</script>\n</body></html>\n");
  int error = TextFlush(page);
  if (toStandardOutput) {
    if (!error && (fflush(stdout) != 0 || ferror(stdout))) error = errno ? errno : EIO;
    if (status) return 1;
  } else if (status || error) {
    ReplacingOutputAbandon(pageOutput);
    if (status) return 1;
  } else {
    error = ReplacingOutputCommit(pageOutput);
  }
  if (error) {
    return DecodeFault("cannot write %s (%s)\n", toStandardOutput ? "the standard output" : path,
            strerror(error));
  }
  DecodeNote("%s: %u call%s, %llu messages\n", toStandardOutput ? "standard output" : path, shown,
          shown == 1 ? "" : "s",
          static_cast<unsigned long long>(messagesWritten));
  return 0;
}
