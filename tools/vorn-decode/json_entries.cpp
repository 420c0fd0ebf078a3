/*
 * Turns one trace entry into a JSON object on a line of its own. The entry first goes through the
 * ordinary text printer with field decoding switched to JSON, which leaves its text in entryText
 * and its fields in the shared entryFields; only then is the object put together from the record,
 * that text and those fields. Both stores and the cached date are static, so one entry must be
 * finished before the next begins.
 */
#include "json_entries.h"

#include "call_text.h"
#include "common/field_out.h"
#include "common/record_types.h"
#include "common/trace_settings.h"
#include "decode/record_names.h"
#include "decode/trace_entry.h"

namespace {

TextOut entryText;  // the entry's text, before it is escaped into the object

// Days since 1970-01-01 to year, month and day (proleptic Gregorian).
void CivilDate(int64_t days, int64_t* year, uint32_t* month, uint32_t* day) {
  // Counts from 0000-03-01 instead, so that a leap day is the last day of its year. Day 0 becomes
  // 719468: era 4, day 135080 of it, year 369, day 306 of that year, which ends as 1970-01-01.
  days += 719468;
  // Division truncates towards zero, so a negative count is lowered first to round down: day -1
  // falls in era -1, not 0.
  int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  uint32_t dayOfEra = static_cast<uint32_t>(days - era * 146097);
  // The leap days passed so far are taken out before dividing by 365; otherwise the last days of a
  // long era would count as the next year.
  uint32_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  uint32_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Months run from March as 0, so day 306 gives 10, which is January; January and February then
  // belong to the next civil year.
  uint32_t mp = (5 * dayOfYear + 2) / 153;
  *day = dayOfYear - (153 * mp + 2) / 5 + 1;
  *month = mp < 10 ? mp + 3 : mp - 9;
  *year = static_cast<int64_t>(yearOfEra) + era * 400 + (*month <= 2);
}

// The capture time's date and time of day as last composed: entries come
// many to a second.
uint64_t composedSecond = ~0ull;
// Holds the text up to and including the dot, valid for composedSecond alone. That starts at all
// ones, more seconds than 64-bit nanoseconds can hold, so the first call composes it.
TextLine composedDay;

// Three digits of a value below 1000.
void PutTriple(TextBuilder& out, uint32_t value) { TextPut(out, kDigitTriples.text[value], 3); }

// "2026-12-22T10:08:56.123456789Z", as tshark -T ek writes frame.time.
void PutCaptureTime(TextBuilder& out, uint64_t nanoseconds) {
  uint64_t seconds = nanoseconds / 1000000000u;
  if (seconds != composedSecond) {
    int64_t year;
    uint32_t month, day;
    CivilDate(static_cast<int64_t>(seconds / 86400u), &year, &month, &day);
    uint32_t inDay = static_cast<uint32_t>(seconds % 86400u);
    TextLine& t = composedDay;
    TextClear(t);
    TextUnsigned(t, static_cast<uint32_t>(year), 4);
    TextChar(t, '-');
    TextUnsigned(t, month, 2);
    TextChar(t, '-');
    TextUnsigned(t, day, 2);
    TextChar(t, 'T');
    TextUnsigned(t, inDay / 3600, 2);
    TextChar(t, ':');
    TextUnsigned(t, inDay / 60 % 60, 2);
    TextChar(t, ':');
    TextUnsigned(t, inDay % 60, 2);
    TextChar(t, '.');
    composedSecond = seconds;
  }
  TextAppend(out, composedDay);
  uint32_t fraction = static_cast<uint32_t>(nanoseconds % 1000000000u);
  PutTriple(out, fraction / 1000000u);
  PutTriple(out, fraction / 1000u % 1000u);
  PutTriple(out, fraction % 1000u);
  TextChar(out, 'Z');
}

// N counts the literal's terminating zero, hence N - 1. The comma comes first, so a member must
// already stand before this one.
template <size_t N>
void PutKey(TextBuilder& out, const char (&key)[N]) {
  TextPut(out, ",\"", 2);
  TextPut(out, key, N - 1);
  TextPut(out, "\":", 2);
}

}  // namespace

void PrintJsonEntry(TextOut& out, const CaptureRecord& record, const char* callState, uint64_t frameNumber) {
  ByteView entry = record.entry;
  // The printer adds to these stores, so what the previous entry left has to go first.
  ClearJsonFields(entryFields);
  TextClear(entryText);
  FieldMode mode = traceSettings.fieldDecode;
  traceSettings.fieldDecode = kFieldsJson;
  PrintTraceEntryAs(entryText, record.controller, entry);
  // Put back at once, so that text printed elsewhere keeps the user's field mode.
  traceSettings.fieldDecode = mode;
  uint32_t length = entryText.length;
  while (length && entryText.buffer[length - 1] == '\n') --length;

  uint32_t stamp = U32LEOr(entry, kEntryTimeStamp);
  uint8_t type = U8Or(entry, kEntryRecordType), qualifier = U8Or(entry, kEntryQualifier);
  TextPuts(out, "{\"vorn.controller\":\"");
  TextUnsigned(out, record.controller);
  TextPuts(out, "\",\"frame.time\":\"");
  PutCaptureTime(out, record.nanoseconds);
  // Each literal closes the quote of the value before it, so this member can be left out without
  // unbalancing the line.
  if (frameNumber) {
    TextPuts(out, "\",\"frame.number\":\"");
    TextUnsigned64(out, frameNumber);
  }
  TextPuts(out, "\",\"vorn.timestamp\":\"");
  TextUnsigned(out, stamp);
  TextPuts(out, "\",\"vorn.time\":\"");
  PutAdapterTime(out, stamp);
  TextPuts(out, "\",\"vorn.record_type\":\"");
  TextUnsigned(out, type);
  TextChar(out, '"');
  if (const char* name = RecordTypeName(type)) {
    PutKey(out, "vorn.record_name");
    TextChar(out, '"');
    TextPuts(out, name);
    TextChar(out, '"');
  }
  TextPuts(out, ",\"vorn.qualifier\":\"0x");
  TextHexLower(out, qualifier, 2);
  TextChar(out, '"');
  TextLine meaning;
  if (QualifierMeaning(meaning, type, qualifier)) {
    PutKey(out, "vorn.qualifier_meaning");
    TextChar(out, '"');
    TextAppend(out, meaning);
    TextChar(out, '"');
  }
  PutKey(out, "vorn.line");
  TextChar(out, '"');
  JsonEscaped(out, entryText.buffer, length);
  TextChar(out, '"');
  WriteJsonFields(out, entryFields);
  if (callState) {
    PutKey(out, "vorn.call_state");
    TextChar(out, '"');
    TextPuts(out, callState);
    TextChar(out, '"');
  }
  TextPut(out, "}\n", 2);
}
