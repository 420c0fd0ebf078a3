#include "call_ladder.h"

#include <cstdio>
#include <cstring>

#include "call_messages.h"
#include "call_text.h"
#include "capture_walk.h"
#include "common/text_out.h"
#include "decode_errors.h"
#include "decode_options.h"
#include "time_modes.h"
#include "expert_report.h"
#include "message_facts_text.h"
#include "q931/cause_texts.h"

namespace {

constexpr uint32_t kWidth = 80;
constexpr uint32_t kLaneInner = 22;  // between the two lanes
constexpr uint32_t kFactsLinesMax = 4;
constexpr uint64_t kGapNanoseconds = 5000000000ull;  // a longer pause is drawn as a break
// The text of one message: its lines (at most kFactsLinesMax and a break)
// of kWidth characters and a newline each.
constexpr uint32_t kMessageTextMax = (kFactsLinesMax + 1) * (kWidth + 1);

// The messages' text of the calls of one batch, call after call: a trace too
// large for the arena is printed in several passes, each for the calls that fit.
// A batch is planned for kMessageTextPlanned bytes a message (most take
// one line); when the arena runs out all the same, the calls from the one
// whose message found no room on go to the next batch, and the arena keeps
// the text of the others alone. A call keeps at most kCallMessagesMax
// messages, which fit the arena whatever their length.
constexpr uint32_t kArenaBytes = 64u << 20;
constexpr uint32_t kCallMessagesMax = kArenaBytes / kMessageTextMax;
constexpr uint32_t kMessageTextPlanned = 128;
constexpr uint32_t kBatchMessagesMax = kArenaBytes / kMessageTextPlanned;

struct MessageText {
  uint32_t offset;
  uint32_t length;
  uint32_t call;
};

char arena[kArenaBytes];
uint32_t arenaUsed = 0;
MessageText messageText[kBatchMessagesMax];
uint32_t storedSlot[kBatchMessagesMax];  // the slots in the order their text was stored
uint32_t storedCount = 0;
uint32_t firstSlot[kCallsMax];   // the batch's slot of the call's first message
uint32_t slotsOf[kCallsMax];     // the batch's slots for the call
uint32_t filled[kCallsMax];      // slots of the call filled so far
uint64_t lastCaptured[kCallsMax];  // the call's message before (for --time=delta and the pauses)
uint32_t lastStamp[kCallsMax];     // its adapter time stamp
bool haveLast[kCallsMax];
uint32_t batchFirst = 0;  // the calls [batchFirst, batchEnd) of this pass
uint32_t batchEnd = 0;
uint64_t traceStart = 0;

TextOut out;

// The width of the time column in each --time form.
uint32_t TimeWidth() {
  switch (decodeSettings.time) {
    case kTimeAbsolute: return 23;  // "2026-12-22 14:32:05.123"
    case kTimeAdapter: return 12;   // "1193:0000:000"
    default: return 12;             // "12345.123456"
  }
}

// In the delta form the first message of a call has no predecessor, so its time counts from the
// start of the trace.
void PutTime(TextBuilder& line, const WalkedItem& item, uint32_t call) {
  bool sincePrevious = decodeSettings.time == kTimeDelta && haveLast[call];
  PutCallTime(line, item.timeStamp, item.captureNanoseconds, sincePrevious ? lastCaptured[call] : traceStart);
}

// `start` is where the current line begins in the builder, so `column` counts within that line. A
// line already past the column is left as it is.
void PadTo(TextBuilder& line, uint32_t start, uint32_t column) {
  uint32_t at = line.length - start;
  if (at < column) TextRepeat(line, ' ', column - at);
}

// The pieces, joined by ", ", from `column` on, broken between words onto
// as many lines as fit (at most linesMax; a word longer than a line is cut),
// each line after the first begun by `lead` (the lanes or blanks).
void PutWrapped(TextBuilder& text, uint32_t column, const FactPieces& pieces, const char* lead, uint32_t leadLength,
                uint32_t linesMax) {
  // Sized for the full text of the pieces plus a two-character separator for each, so joining
  // needs no bounds check.
  char joined[kFactPiecesText + 2 * kFactPiecesMax];
  uint32_t n = 0;
  for (uint32_t i = 0; i < pieces.count; ++i) {
    if (i) {
      joined[n++] = ',';
      joined[n++] = ' ';
    }
    for (uint32_t k = 0; k < pieces.length[i]; ++k) joined[n++] = pieces.text[pieces.start[i] + k];
  }
  // At least one character of room keeps the loop below moving forward.
  uint32_t room = kWidth > column ? kWidth - column : 1;
  uint32_t at = 0;
  for (uint32_t line = 0; at < n && line < linesMax; ++line) {
    if (line) {
      TextChar(text, '\n');
      uint32_t start = text.length;
      TextPut(text, lead, leadLength);
      PadTo(text, start, column);
    }
    uint32_t end = n - at <= room ? n : at + room;
    // The search starts at the first character that no longer fits, so a word ending exactly at
    // the edge stays whole. With room 6, "abc, def" steps back from the "e" to the space and gives
    // "abc," and then "def".
    if (end < n) {
      uint32_t space = end;
      while (space > at && joined[space] != ' ') --space;
      if (space > at) end = space;
    }
    uint32_t shown = end;
    while (shown > at && joined[shown - 1] == ' ') --shown;
    TextPut(text, joined + at, shown - at);
    at = end;
    while (at < n && joined[at] == ' ') ++at;
  }
}

// The lanes with nothing between them, up to the facts column.
uint32_t EmptyLanes(char* lead, uint32_t timeWidth) {
  // The result is timeWidth + 26 characters, 38 or 49 for the widths in use, which fits the
  // callers' 64. No closing zero is written, so callers pass the length along.
  uint32_t n = 0;
  for (uint32_t i = 0; i < timeWidth + 2; ++i) lead[n++] = ' ';
  lead[n++] = '|';
  for (uint32_t i = 0; i < kLaneInner; ++i) lead[n++] = ' ';
  lead[n++] = '|';
  return n;
}

// The pause since the call's message before, on the clock the lines show:
// the adapter's time stamps with --time=adapter, the capture's clock else.
// A clock that went back (an adapter restarted) makes no pause.
int64_t PauseNanoseconds(const WalkedItem& item, uint32_t call) {
  if (decodeSettings.time == kTimeAdapter)
    return (static_cast<int64_t>(item.timeStamp) - static_cast<int64_t>(lastStamp[call])) * 1000000;
  return static_cast<int64_t>(item.captureNanoseconds) - static_cast<int64_t>(lastCaptured[call]);
}

void ComposeMessage(TextBuilder& text, const WalkedItem& item, const SignallingFacts& facts, uint32_t call) {
  uint32_t timeWidth = TimeWidth();
  char lead[64];
  uint32_t leadLength = EmptyLanes(lead, timeWidth);
  int64_t pause = haveLast[call] ? PauseNanoseconds(item, call) : 0;
  if (pause > static_cast<int64_t>(kGapNanoseconds)) {
    uint32_t start = text.length;
    TextRepeat(text, ' ', timeWidth + 2);
    TextPuts(text, "~");
    TextLine gap;
    TimeText seconds;
    SecondsText(seconds, pause);
    TextPuts(gap, " ");
    TextPut(gap, seconds.text, seconds.length);
    TextPuts(gap, " s ");
    uint32_t room = kLaneInner > gap.length ? kLaneInner - gap.length : 0;
    TextRepeat(text, ' ', room / 2);
    TextAppend(text, gap);
    PadTo(text, start, timeWidth + 2 + 1 + kLaneInner);
    TextPuts(text, "~\n");
  }
  uint32_t start = text.length;
  PutTime(text, item, call);
  PadTo(text, start, timeWidth + 2);
  TextLine name;
  PutMessageName(name, facts.messageType);
  bool out = item.direction != kDirectionReceived;
  uint32_t fill = kLaneInner - 4 - (name.length < kLaneInner - 5 ? name.length : kLaneInner - 5);
  if (name.length > kLaneInner - 5) name.length = kLaneInner - 5;
  TextChar(text, '|');
  if (out) {
    TextPuts(text, "-- ");
    TextAppend(text, name);
    TextChar(text, ' ');
    TextRepeat(text, '-', fill - 1);
    TextChar(text, '>');
  } else {
    TextChar(text, '<');
    TextRepeat(text, '-', fill - 1);
    TextChar(text, ' ');
    TextAppend(text, name);
    TextPuts(text, " --");
  }
  TextChar(text, '|');
  FactPieces pieces;
  MessageFactPieces(facts, &pieces);
  if (pieces.count) {
    TextChar(text, ' ');
    PutWrapped(text, leadLength + 1, pieces, lead, leadLength, kFactsLinesMax);
  }
  TextChar(text, '\n');
}

// The arena is full: the batch ends before the call (or, when the call is
// the batch's first, at the one after it), and the text of the calls left
// out is let go of, the rest moved together.
void EndBatchAt(uint32_t call) {
  batchEnd = call > batchFirst ? call : batchFirst + 1;
  uint32_t used = 0;
  uint32_t kept = 0;
  for (uint32_t k = 0; k < storedCount; ++k) {
    MessageText& t = messageText[storedSlot[k]];
    if (t.call >= batchEnd) continue;
    for (uint32_t i = 0; i < t.length; ++i) arena[used + i] = arena[t.offset + i];
    t.offset = used;
    used += t.length;
    storedSlot[kept++] = storedSlot[k];
  }
  arenaUsed = used;
  storedCount = kept;
}

int CollectItem(const WalkedItem& item, void*) {
  SignallingFacts facts;
  ByteView message;
  uint32_t number = ReplayWindowCallOf(item, &facts, &message);
  if (number == 0) return 0;
  uint32_t call = number - 1;
  if (call < batchFirst || call >= batchEnd || !CallChosen(WindowCall(call))) return 0;
  if (filled[call] >= slotsOf[call]) return 0;  // a call of more messages than a batch holds
  char storage[kMessageTextMax];
  TextBuilder text(storage, kMessageTextMax);
  ComposeMessage(text, item, facts, call);
  if (text.length > kArenaBytes - arenaUsed) {
    EndBatchAt(call);
    if (call >= batchEnd || text.length > kArenaBytes - arenaUsed) return 0;
  }
  haveLast[call] = true;
  lastCaptured[call] = item.captureNanoseconds;
  lastStamp[call] = item.timeStamp;
  storedSlot[storedCount++] = firstSlot[call] + filled[call];
  MessageText& slot = messageText[firstSlot[call] + filled[call]++];
  slot.offset = arenaUsed;
  slot.length = text.length;
  slot.call = call;
  for (uint32_t i = 0; i < text.length; ++i) arena[arenaUsed + i] = storage[i];
  arenaUsed += text.length;
  return 0;
}

void PutHeader(const CallRecord& call) {
  FactPieces pieces;
  auto keep = [&](const TextLine& line) {
    if (line.length == 0) return;  // a fact the trace did not show
    if (pieces.count >= kFactPiecesMax || line.length > kFactPiecesText - pieces.used) return;
    pieces.start[pieces.count] = static_cast<uint16_t>(pieces.used);
    pieces.length[pieces.count] = static_cast<uint16_t>(line.length);
    for (uint32_t i = 0; i < line.length; ++i) pieces.text[pieces.used + i] = line.buffer[i];
    pieces.used += line.length;
    pieces.count += 1;
  };
  TextLine line;
  TextPuts(line, "CR ");
  TextHexLower(line, call.callReference, call.callReferenceLength == 1 ? 2 : 4);
  TextPuts(line, call.origin == kOriginLocal ? " out" : call.origin == kOriginRemote ? " in" : " ?");
  keep(line);
  TextClear(line);
  PutCallNumber(line, call.calling);
  if (call.called.present) {
    if (line.length) TextChar(line, ' ');
    TextPuts(line, "-> ");
    PutCallNumber(line, call.called);
  }
  keep(line);
  TextClear(line);
  PutCallChannel(line, call.channel);
  keep(line);
  TextClear(line);
  TextPuts(line, CallResultText(ResultOf(call)));
  keep(line);
  if (call.hasCause) {
    TextClear(line);
    PutCauseNamed(line, call.discriminator, call.causeValue);
    keep(line);
  }
  for (uint32_t i = 0; i < call.operationCount; ++i) {
    TextClear(line);
    PutCallOperation(line, call.operation[i]);
    keep(line);
  }
  uint32_t start = out.length;
  TextPuts(out, "Ctrl ");
  TextUnsigned(out, call.controller);
  TextPuts(out, ": ");
  char lead[16] = "      ";
  PutWrapped(out, out.length - start, pieces, lead, 6, 3);
  TextChar(out, '\n');
  uint32_t timeWidth = TimeWidth();
  start = out.length;
  TextRepeat(out, ' ', timeWidth + 2);
  TextPuts(out, "adapter");
  const char* far = FarLaneName();
  PadTo(out, start, timeWidth + 2 + kLaneInner + 2 - static_cast<uint32_t>(std::strlen(far)));
  TextPuts(out, far);
  TextChar(out, '\n');
}

// --expert: a finding under the arrow it is raised at, between the lanes'
// bars, its words wrapped to the ladder's width.
void PutMark(const Finding& g) {
  char storage[1024];
  TextBuilder mark(storage, sizeof storage);
  TextPuts(mark, "! ");
  PutFindingMark(mark, g);
  char lead[64];
  uint32_t leadLength = EmptyLanes(lead, TimeWidth());
  // Later lines are indented by two more blanks and so get two characters less. With 38 lane
  // characters, 1 + 41 and 3 + 39 both end at column 80.
  uint32_t width = kWidth > leadLength + 24 ? kWidth - leadLength - 1 : 24;
  uint32_t at = 0;
  bool first = true;
  while (at < mark.length) {
    uint32_t end = at + (first ? width : width - 2);
    if (end >= mark.length) {
      end = mark.length;
    } else {
      uint32_t space = end;
      while (space > at && mark.buffer[space] != ' ') --space;
      if (space > at) end = space;
    }
    TextPut(out, lead, leadLength);
    TextPuts(out, first ? " " : "   ");
    TextPut(out, mark.buffer + at, end - at);
    TextChar(out, '\n');
    at = end;
    while (at < mark.length && mark.buffer[at] == ' ') ++at;
    first = false;
  }
}

void PrintBatch() {
  for (uint32_t i = batchFirst; i < batchEnd; ++i) {
    const CallRecord& call = WindowCall(i);
    if (!CallChosen(call)) continue;
    PutHeader(call);
    uint32_t finding = decodeSettings.expert ? WindowFirstFinding(i) : 0;
    for (uint32_t m = 0; m < filled[i]; ++m) {
      const MessageText& t = messageText[firstSlot[i] + m];
      TextPut(out, arena + t.offset, t.length);
      for (; finding && WindowFinding(finding).ordinal <= m + 1; finding = WindowFinding(finding).nextOfCallPlusOne)
        PutMark(WindowFinding(finding));
      if (TextRoom(out) < 4 * kMessageTextMax) TextFlush(out);
    }
    for (; finding; finding = WindowFinding(finding).nextOfCallPlusOne) PutMark(WindowFinding(finding));
    TextChar(out, '\n');
  }
}

}  // namespace

int CollectAndFindItem(const WalkedItem& item, void* context) {
  FindWindowItem(item, context);
  if (item.kind == kWalkedEntry) return 0;
  return CollectItem(item, context);
}

// The calls a window at a time (call_messages.h): the first window found in
// a walk of its own, then its calls' messages collected in as many walks as
// the arena needs, the last of them finding the next window as well.
int RunCallLadder(int argc, char** argv) {
  out.file = stdout;
  TextClear(out);
  WalkCounts counts;
  CallCounts counted;
  uint64_t first = 0;
  uint64_t dropped = 0;
  if (FindWindowCalls(argc, argv, &counts, 0)) return 1;
  traceStart = counts.firstCaptured;
  for (;;) {
    dropped = WindowCallsDropped();
    uint32_t count = WindowCallCount();
    if (count == 0) break;
    for (uint32_t i = 0; i < count; ++i) {
      if (!CallChosen(WindowCall(i))) continue;
      CountCall(counted, WindowCall(i));
    }
    uint64_t nextFirst = first + count;
    bool more = nextFirst < WindowCallsOpened();
    bool nextFound = false;
    uint32_t next = 0;
    while (next < count) {
      // The calls whose messages fit the arena together (at least one, whose
      // messages beyond the batch are left out).
      batchFirst = next;
      uint32_t slots = 0;
      while (next < count) {
        uint32_t n = CallChosen(WindowCall(next)) ? WindowMessageCount(next) : 0;
        if (n > kCallMessagesMax) n = kCallMessagesMax;
        if (n > kBatchMessagesMax - slots) break;
        firstSlot[next] = slots;
        slotsOf[next] = n;
        filled[next] = 0;
        haveLast[next] = false;
        slots += n;
        ++next;
      }
      batchEnd = next;
      if (slots == 0) continue;
      arenaUsed = 0;
      storedCount = 0;
      StartWindowReplay();
      if (next == count && more && !nextFound) {
        StartWindowFind(nextFirst);
        if (WalkCaptureFiles(argc, argv, CollectAndFindItem, nullptr, &counts, WindowWalksEveryEntry())) return 1;
        EndWindowFind();
        nextFound = true;
      } else if (WalkCaptureFiles(argc, argv, CollectItem, nullptr, &counts)) {
        return 1;
      }
      PrintBatch();
      next = batchEnd;  // the arena may have ended the batch early
    }
    if (!more) break;
    if (nextFound)
      ReadFoundWindow();
    else if (FindWindowCalls(argc, argv, &counts, nextFirst))
      return 1;
    first = nextFirst;
  }
  TextPrintf(out, "%llu call%s, %llu failed, %llu open\n", static_cast<unsigned long long>(counted.shown),
             counted.shown == 1 ? "" : "s", static_cast<unsigned long long>(counted.failed),
             static_cast<unsigned long long>(counted.open));
  int error = TextFlush(out);
  if (dropped)
    DecodeNote("more than %u calls open at once: %llu not shown\n", kCallsMax,
            static_cast<unsigned long long>(dropped));
  uint64_t findingsDropped = decodeSettings.expert ? WindowFindingsDropped() : 0;
  if (findingsDropped)
    DecodeNote("more than %u findings of a window of %u calls: %llu not shown\n", kFindingsMax,
            kCallsMax, static_cast<unsigned long long>(findingsDropped));
  if (error || fflush(stdout) != 0 || ferror(stdout)) {
    return StandardOutputFault();
  }
  return 0;
}
