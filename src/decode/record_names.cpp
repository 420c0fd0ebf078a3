/*
 * Turns a record type into its short name, and its qualifier into words, by way of the type's row
 * in the shared table.
 */
#include "decode/record_names.h"

#include "decode/channel_number.h"
#include "decode/trace_record.h"

const char* RecordTypeName(uint8_t recordType) {
  const RecordTypeRow* row = RecordTypeRowOf(recordType);
  return row ? row->shortName : nullptr;
}

bool QualifierMeaning(TextBuilder& out, uint8_t recordType, uint8_t qualifier) {
  const RecordTypeRow* row = RecordTypeRowOf(recordType);
  // A type without a row is handled like one whose qualifier means nothing: false, with no text
  // added.
  switch (row ? row->qualifier : kQualifierNone) {
    case kQualifierChannel: {
      ChannelNumber channel = ChannelFromQualifier(qualifier);
      TextPuts(out, channel.minus ? "channel B-" : "channel B");
      TextUnsigned(out, channel.number);
      return true;
    }
    case kQualifierPart:
      // The continuation bit is tested first: 3 is a continuation, 2 opens a new assembly and 0 is
      // a plain part.
      if (qualifier & 0x01)
        TextPuts(out, "continuation");
      else
        TextPuts(out, qualifier >= 2 ? "first part of a new assembly" : "part");
      return true;
    case kQualifierHalf: TextPuts(out, qualifier == 0 ? "first half" : "second half"); return true;
    case kQualifierPutOrGet: TextPuts(out, qualifier == 0 ? "PUT" : "GET"); return true;
    case kQualifierGet: TextPuts(out, "GET"); return true;
    case kQualifierNone: return false;
  }
  return false;
}
