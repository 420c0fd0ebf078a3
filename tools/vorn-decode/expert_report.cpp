/*
 * Writes the findings that expertFollower raises from the walked messages and frames, either as a
 * list of their own, as text or JSON lines, or into a trace's buffer. The printing functions take
 * their target, call table and adapter role from variables of this file, so an entry point sets
 * these before it prints, and those that write to a caller's buffer point `out` back to ownOut.
 * The list runs from ExpertListBegin over the items followed to ExpertListEnd, with ExpertListNew
 * for a listing in between. The finding table is bounded, so findings are let go once written, and
 * indices into it move.
 */
#include "expert_report.h"

#include <cstdio>

#include "call_filter.h"
#include "capture_walk.h"
#include "common/field_out.h"
#include "decode/trace_entry.h"
#include "decode_errors.h"
#include "decode_options.h"
#include "time_modes.h"
#include "calls/finding_text.h"
#include "q931/cause_reader.h"
#include "q931/cause_texts.h"
#include "q931/element_table.h"
#include "q931/field_texts.h"
#include "q931/q931_codes.h"
#include "q931/q931_decoder.h"

namespace {

TextOut ownOut;
// The stream and the call table belong together: a finding's callPlusOne is an index into its own
// stream's table. ChooseTraceFindings changes both at once.
FollowerStream* traceStream = &expertFollower.messages;
CallTable* traceTable = &firstPassCalls.messages;
TextBuilder* out = &ownOut;  // the findings list, or the trace they are put into
// Null until an entry point sets it; a finding with a call is looked up here without a further
// test.
CallTable* calls = nullptr;
CallRole adapterRole = kRoleUser;

int FollowItem(const WalkedItem& item, void*) {
  FollowWalkedItem(expertFollower, item);
  return 0;
}

// Built anew for each use, because the table and the role may have changed since the last one.
FindingTextContext TextContext() {
  FindingTextContext context;
  context.calls = calls;
  context.settings = &expertFollower.settings;
  context.adapterRole = adapterRole;
  return context;
}

void PutCall(uint32_t callPlusOne, uint32_t controller) { PutFindingCall(*out, TextContext(), callPlusOne, controller); }

void PutText(const Finding& g) { PutFindingText(*out, TextContext(), g); }

// A finding without a call has nothing to test but its controller. With a filter on controller 2
// alone its link findings are shown; with --failed added they are not, as no call can answer for
// them.
bool OnlyController(const CallFilter& f) {
  return f.byController && !f.byCall && !f.failed && !f.byNumber && !f.byCause;
}

bool Shown(const Finding& g) {
  const CallFilter& f = decodeSettings.filter;
  if (!f.any) return true;
  // callPlusOne is 0 for a finding without a call, otherwise the call's index plus one.
  if (g.callPlusOne) return CallMatches(f, calls->call[g.callPlusOne - 1]);
  return OnlyController(f) && f.controller == g.controller;
}

// Capture time of the trace's first entry, the zero of --time=rel.
uint64_t traceStart = 0;
// Capture time of the last finding listed, from which --time=delta counts. Hidden findings do not
// move it: with findings at 100, 150 (hidden) and 180, the last one shows a difference of 80.
uint64_t previousShown = 0;

void PutPrefix(const Finding& g) {
  TimeMode mode = decodeSettings.time;
  if (mode == kTimeAdapter) {
    PrintTraceEntryPrefix(*out, g.controller, g.timeStamp);
    return;
  }
  TimeText t;
  // For the relative modes the difference is taken unsigned and read as signed, so a finding
  // captured at 5 against a base of 8 gives -3.
  if (mode == kTimeAbsolute)
    WallClockText(t, g.captured, decodeSettings.utc);
  else
    SecondsText(t, static_cast<int64_t>(g.captured - (mode == kTimeRelative ? traceStart : previousShown)));
  PrintTraceEntryPrefix(*out, g.controller, g.timeStamp, t.text, t.length);
}

void PutJsonText(const char* text, uint32_t length, JsonHighBytes high = kJsonHighLatin1) {
  JsonString(*out, text, length, high);
}

// The text of the finding's prefix, call and text, each taken back out of
// the buffer to be written as a JSON string.
void PrintJsonFinding(const Finding& g) {
  const FindingCodeRow& row = FindingCodeOf(g.code);
  char piece[512];
  uint32_t start;
  // Copies what was written since `from` and sets the buffer's length back, so the piece can be
  // written again with JSON escapes. The piece has to be still in the buffer, so nothing may flush
  // it in between.
  auto take = [&](uint32_t from) {
    uint32_t n = out->length - from;
    // Longer text is cut to 511 bytes; n carries the length, as no end mark is written.
    if (n >= sizeof piece) n = sizeof piece - 1;
    for (uint32_t i = 0; i < n; ++i) piece[i] = out->buffer[from + i];
    out->length = from;
    return n;
  };
  TextPrintf(*out, "{\"controller\":%u,\"time_stamp\":%u,\"severity\":\"%s\",\"code\":\"%s\",\"call\":", g.controller,
             g.timeStamp, SeverityName(static_cast<FindingSeverity>(g.severity)), row.name);
  start = out->length;
  PutCall(g.callPlusOne, g.controller);
  // Taken back without a call too, so that null stands alone as the value.
  uint32_t n = take(start);
  if (g.callPlusOne)
    PutJsonText(piece, n);
  else
    TextPuts(*out, "null");
  TextPuts(*out, ",\"text\":");
  start = out->length;
  PutText(g);
  n = take(start);
  PutJsonText(piece, n);
  TextPuts(*out, "}\n");
}

// Begins with a comma, so another field has to stand before it in the object. A null text becomes
// the JSON null.
void PutJsonField(const char* name, const char* text, JsonHighBytes high = kJsonHighLatin1) {
  TextPrintf(*out, ",\"%s\":", name);
  if (!text) {
    TextPuts(*out, "null");
    return;
  }
  uint32_t n = 0;
  while (text[n]) ++n;
  PutJsonText(text, n, high);
}

// --expert=json: one object a line, every field of the finding on its own,
// so that the findings of many traces load into one table.
void PrintJsonListFinding(const Finding& g) {
  const FindingCodeRow& row = FindingCodeOf(g.code);
  TextPrintf(*out, "{\"severity\":\"%s\",\"code\":\"%s\",\"controller\":%u",
             SeverityName(static_cast<FindingSeverity>(g.severity)), row.name, g.controller);
  char reference[8] = {};
  const char* direction = nullptr;
  if (g.callPlusOne) {
    const CallRecord& call = calls->call[g.callPlusOne - 1];
    // The digits show the length of the reference: value 5 is "05" in one octet and "0005"
    // otherwise.
    snprintf(reference, sizeof reference, call.callReferenceLength == 1 ? "%02x" : "%04x", call.callReference);
    direction = call.origin == kOriginLocal ? "out" : call.origin == kOriginRemote ? "in" : "?";
  }
  PutJsonField("call_reference", g.callPlusOne ? reference : nullptr);
  PutJsonField("direction", direction);
  // Link findings concern no message, so their "message" is null.
  bool aboutMessage = g.code != kFindingLinkDown && g.code != kFindingLinkReset;
  char unnamed[16];
  const char* message = aboutMessage ? Q931MessageTypeName(g.messageType) : nullptr;
  // A type without a name is still told apart by its number, for example "message 7e".
  if (aboutMessage && !message) {
    snprintf(unnamed, sizeof unnamed, "message %02x", g.messageType);
    message = unnamed;
  }
  PutJsonField("message", message);
  TimeText t;
  IsoTimeText(t, g.captured, decodeSettings.utc);
  TextPrintf(*out, ",\"frame\":%llu,\"time\":", static_cast<unsigned long long>(g.entryNumber));
  PutJsonText(t.text, t.length);
  TextPuts(*out, ",\"text\":");
  char piece[512];
  uint32_t start = out->length;
  PutText(g);
  uint32_t n = out->length - start;
  // The same cut to 511 bytes as in PrintJsonFinding.
  if (n >= sizeof piece) n = sizeof piece - 1;
  for (uint32_t i = 0; i < n; ++i) piece[i] = out->buffer[start + i];
  out->length = start;
  PutJsonText(piece, n);
  // The name's bytes above 7F go out as they are, not read as Latin-1 like the other texts; the
  // site is treated the same.
  PutJsonField("file", g.file, kJsonHighAsTheyAre);
  if (decodeSettings.site) PutJsonField("site", decodeSettings.site, kJsonHighAsTheyAre);
  TextPuts(*out, "}\n");
}

void PrintFinding(const Finding& g) {
  if (decodeSettings.expertJson) {
    PrintJsonListFinding(g);
    return;
  }
  const FindingCodeRow& row = FindingCodeOf(g.code);
  PutPrefix(g);
  TextPuts(*out, SeverityName(static_cast<FindingSeverity>(g.severity)));
  TextChar(*out, ' ');
  TextPuts(*out, row.name);
  TextChar(*out, ' ');
  PutCall(g.callPlusOne, g.controller);
  TextChar(*out, ' ');
  PutText(g);
  TextChar(*out, '\n');
}

}  // namespace

// `from` is the TraceFindingCount taken before the entry was followed. Take it anew for each
// entry, as the forgetting at the end moves the indices.
void PutFindingsOfEntry(TextOut& text, bool json, uint32_t from) {
  FollowerStream& s = *traceStream;
  calls = traceTable;
  adapterRole = decodeSettings.expertSettings.adapterRole;
  out = &text;
  for (uint32_t i = from; i < s.findingCount; ++i) {
    if (json)
      PrintJsonFinding(s.finding[i]);
    else
      PrintFinding(s.finding[i]);
  }
  out = &ownOut;
  // Written as raised: the table keeps none for long.
  if (s.findingCount > kFindingsMax / 2) ForgetFindings(s, s.findingCount);
}

uint64_t TraceFindingsDropped() { return expertFollower.messages.findingsDropped + expertFollower.frames.findingsDropped; }

void PutFindingMark(TextBuilder& text, const Finding& g) {
  calls = &CallsOf(firstPassCalls);
  adapterRole = decodeSettings.expertSettings.adapterRole;
  out = &text;
  const FindingCodeRow& row = FindingCodeOf(g.code);
  TextPrintf(*out, "%s %s: ", SeverityName(static_cast<FindingSeverity>(g.severity)), row.name);
  PutText(g);
  out = &ownOut;
}

void ChooseTraceFindings(bool frames) {
  traceStream = frames ? &expertFollower.frames : &expertFollower.messages;
  traceTable = frames ? &firstPassCalls.frames : &firstPassCalls.messages;
}

uint32_t TraceFindingCount() { return traceStream->findingCount; }

// Joins the names of the codes raised for call slot i with ";", cut to the capacity and ended by a
// zero, and returns the length without it. A slot the follower has not seen gives an empty text; a
// capacity of 0 writes nothing.
uint32_t CallFindingCodes(uint32_t i, char* text, uint32_t capacity) {
  FollowerStream& s = FollowedStream(expertFollower);
  uint32_t n = 0;
  if (capacity == 0) return 0;
  if (i < s.callsSeen) {
    for (uint32_t code = 0; code < kFindingCodes; ++code) {
      // One bit per code, in the order of the code numbers, so a code raised several times is
      // named once.
      if (!(s.call[i].codes & (1u << code))) continue;
      // The + 1 keeps the last byte for the end mark: a capacity of 4 holds three characters.
      if (n && n + 1 < capacity) text[n++] = ';';
      for (const char* p = FindingCodeOf(code).name; *p && n + 1 < capacity; ++p) text[n++] = *p;
    }
  }
  text[n] = 0;
  return n;
}

namespace {

// --expert: the findings are listed in the order raised. While the calls
// are walked, a call that leaves the table (call_table.h) has its findings
// and all raised before them listed first, and a full table has those
// listed let go; the rest are listed at the end.
struct Listing {
  FollowerStream* stream = nullptr;  // the stream being listed
  uint32_t listed = 0;               // its findings [0, listed) are listed
  uint64_t perCode[kFindingCodes] = {};
  uint64_t perSeverity[3] = {};
  const WalkCounts* walking = nullptr;
};
Listing listing;

void ListFindings(FollowerStream& s, uint32_t upto) {
  // Goes on where the last listing stopped, so no finding is written twice; hidden ones are passed
  // over and not counted in the totals.
  for (uint32_t i = listing.listed; i < upto; ++i) {
    const Finding& g = s.finding[i];
    if (!Shown(g)) continue;
    PrintFinding(g);
    previousShown = g.captured;
    // A code or severity outside the arrays is counted under code 0 or as a note, which keeps the
    // index in range.
    listing.perCode[g.code < kFindingCodes ? g.code : 0] += 1;
    listing.perSeverity[g.severity < 3 ? g.severity : static_cast<uint8_t>(kSeverityNote)] += 1;
    // Flushed between findings and never inside one, since the JSON output takes pieces back out
    // of the buffer.
    if (TextRoom(ownOut) < 4096) TextFlush(ownOut);
  }
  if (upto > listing.listed) listing.listed = upto;
}

// The stream listed while the walk goes on: the frames' while no
// signalling message was seen.
FollowerStream* StreamListed(FollowerStream& s) {
  bool frames = &s == &expertFollower.frames;
  // Exactly one stream passes: the frames' while messagesSeen is 0, the messages' from the first
  // message on.
  if (frames != (firstPassCalls.messagesSeen == 0)) return nullptr;
  calls = frames ? &firstPassCalls.frames : &firstPassCalls.messages;
  if (listing.walking && listing.walking->entries) traceStart = listing.walking->firstCaptured;
  if (listing.stream != &s) {
    if (listing.stream) listing.listed = 0;  // another stream stood for the calls so far
    listing.stream = &s;
    // The first finding's delta counts from the start of the trace.
    previousShown = traceStart;
  }
  return &s;
}

// Runs while the call's record still stands, because printing reads the call through callPlusOne
// and the slot may serve another call later.
void ListLeaving(const CallRecord& call, uint32_t slot, void* context) {
  FollowerStream& s = *static_cast<FollowerStream*>(context);
  // The ordinal tells whether the follower's slot is about the call that leaves; a call without
  // findings needs no listing.
  if (slot >= s.callsSeen || s.call[slot].callOrdinal != call.ordinal || !s.call[slot].lastFindingPlusOne) return;
  // The value serves as the end of the range: with 4 listed and the call's last finding at index
  // 6, it is 7, and 4, 5 and 6 are written, whichever calls they belong to.
  if (StreamListed(s)) ListFindings(s, s.call[slot].lastFindingPlusOne);
}

void ListFull(FollowerStream& s, void*) {
  bool shown = StreamListed(s) != nullptr;
  // Only findings already listed can go without loss; for another stream that is none.
  uint32_t upto = listing.stream == &s ? listing.listed : 0;
  if (upto < s.findingCount / 2) {
    // Mostly findings not listed yet: listed now as they stand.
    if (shown) ListFindings(s, s.findingCount);
    // A stream that is not listed loses its findings here unwritten.
    upto = s.findingCount;
  }
  ForgetFindings(s, upto);
  // The mark moves down with the findings: of 100 with 60 listed, 60 go, 40 stay and listed
  // becomes 0.
  if (listing.stream == &s) listing.listed -= upto < listing.listed ? upto : listing.listed;
}

}  // namespace

void ExpertListBegin(WalkCounts* counts) {
  ResetCallTracking(firstPassCalls, false);
  ResetExpertFollower(expertFollower, firstPassCalls, decodeSettings.expertSettings);
  listing = Listing{};
  firstPassCalls.messages.leaving = firstPassCalls.frames.leaving = ListLeaving;
  // Each table hands ListLeaving the stream that follows it, so slot numbers fit.
  firstPassCalls.messages.leavingContext = &expertFollower.messages;
  firstPassCalls.frames.leavingContext = &expertFollower.frames;
  expertFollower.messages.full = expertFollower.frames.full = ListFull;
  adapterRole = decodeSettings.expertSettings.adapterRole;
  ownOut.file = stdout;
  out = &ownOut;
  TextClear(*out);
  // Read during the walk for the first entry's time, so it has to be the counts the walk fills and
  // stay alive until the listing ends.
  listing.walking = counts;
}

int FollowExpertItem(const WalkedItem& item, void*) { return FollowItem(item, nullptr); }

void ExpertListNew() {
  FollowerStream& s = FollowedStream(expertFollower);
  if (StreamListed(s)) ListFindings(s, s.findingCount);
  // Listed as raised: the table keeps none for long.
  if (s.findingCount > kFindingsMax / 2) {
    ForgetFindings(s, s.findingCount);
    if (listing.stream == &s) listing.listed = 0;
  }
  // Puts the new findings out now, without waiting for the buffer to run short of room.
  TextFlush(ownOut);
}

int ExpertListEnd(const WalkCounts& counts) {
  listing.walking = nullptr;
  traceStart = counts.firstCaptured;
  calls = &CallsOf(firstPassCalls);
  FollowerStream& s = FollowedStream(expertFollower);
  // When another stream or none was listed during the walk, the listing starts at this one's first
  // finding.
  if (listing.stream != &s) {
    listing.stream = &s;
    listing.listed = 0;
    previousShown = traceStart;
  }
  ListFindings(s, s.findingCount);
  const uint64_t* perSeverity = listing.perSeverity;
  // The sum covers the findings shown, so with a call filter the totals are those of the chosen
  // calls.
  uint64_t total = perSeverity[0] + perSeverity[1] + perSeverity[2];
  if (!decodeSettings.expertJson) {  // the NDJSON is the findings alone
    for (uint32_t code = 0; code < kFindingCodes; ++code)
      if (listing.perCode[code])
        TextPrintf(*out, "%s: %llu\n", FindingCodeOf(code).name, static_cast<unsigned long long>(listing.perCode[code]));
    TextPrintf(*out, "%llu finding%s: %llu error%s, %llu warning%s, %llu note%s\n",
               static_cast<unsigned long long>(total), total == 1 ? "" : "s",
               static_cast<unsigned long long>(perSeverity[0]), perSeverity[0] == 1 ? "" : "s",
               static_cast<unsigned long long>(perSeverity[1]), perSeverity[1] == 1 ? "" : "s",
               static_cast<unsigned long long>(perSeverity[2]), perSeverity[2] == 1 ? "" : "s");
  }
  // The result is kept until the notes on dropped findings and calls are out, so a failed write
  // does not hide them.
  int error = TextFlush(ownOut);
  if (s.findingsDropped)
    DecodeNote("more than %u findings: %llu not shown\n", kFindingsMax,
            static_cast<unsigned long long>(s.findingsDropped));
  if (calls->dropped)
    DecodeNote("more than %u calls open at once: %llu not followed\n", kCallsMax,
            static_cast<unsigned long long>(calls->dropped));
  // A failed write may show only when stdio empties its own buffer, as on a full disk, so the
  // flush and the error flag are tested before success is returned.
  if (error || fflush(stdout) != 0 || ferror(stdout)) {
    return StandardOutputFault();
  }
  return 0;
}

int RunExpert(int argc, char** argv) {
  WalkCounts counts;
  ExpertListBegin(&counts);
  int status = WalkCaptureFiles(argc, argv, FollowItem, nullptr, &counts, true);
  if (status) {
    // counts ends with this function, so the pointer to it is dropped. Text still in the buffer is
    // thrown away and no totals follow.
    listing.walking = nullptr;
    TextClear(ownOut);
    return 1;
  }
  return ExpertListEnd(counts);
}
