// The record text of one trace entry, by its record type, and the one row of
// each record type: its number (common/record_types.h), what it is, its short
// name, the printer of its line, the trace facility of the adapter that
// admits it and what its qualifier means. The dispatch, the short names of
// the JSON entries (record_names.cpp), idisim's trace filter, the fuzz seeds
// (fuzz/make_corpus.py reads the rows from trace_record.cpp) and the tests
// read these rows; the Wireshark plugin's names are checked against them.
#pragma once

#include <cstdint>

#include "common/byte_view.h"
#include "common/text_out.h"

// The switches of the adapter's trace that let entries of a type through.
enum TraceFacility : uint8_t {
  kFacilityAlways,       // none: delivered whenever the trace is on
  kFacilityBChannel,     // bit (channel - 1) of "Trace\B-Ch# Enable"
  kFacilityAudio,        // bit (channel - 1) of "Trace\AudioCh# Enable"
  kFacilityEye,          // bit (channel - 1) of "Trace\EyeCh# Enable"
  kFacilityTexts,        // "Trace\Misc Txt Mask" not 0
  kFacilityDebug,        // bit 0x0004 of "Trace\Event Enable"
  kFacilityFrames,       // bit 0x0001 of "Trace\Event Enable"
  kFacilityLayer2,       // bit 0x0008
  kFacilitySignalling,   // bit 0x0010
  kFacilityLayers1And3,  // bit 0x0020
};

// What the qualifier (the entry's byte 7) says.
enum QualifierUse : uint8_t {
  kQualifierNone,
  kQualifierChannel,   // the channel (ChannelFromQualifier)
  kQualifierPart,      // part number and continuation flag
  kQualifierHalf,      // which half of the register dump
  kQualifierPutOrGet,  // 0 PUT, else GET
  kQualifierGet,       // GET whatever it is
};

using RecordPrinter = void (*)(TextOut& out, ByteView entry);

struct RecordTypeRow {
  uint8_t type;
  const char* name;       // what the record is, in words
  const char* shortName;  // "SIG", "D-X", "CAPI20" ...: the JSON entries and the Wireshark plugin
  RecordPrinter printer;  // the line after the prefix
  TraceFacility facility;
  QualifierUse qualifier;
};

// Every row, in the order of the type numbers.
const RecordTypeRow* RecordTypeRows(uint32_t* count);

// The row of the type; nullptr for a type without one (it prints nothing).
const RecordTypeRow* RecordTypeRowOf(uint8_t type);

// The record text and the closing newline.
void DecodeTraceRecord(TextOut& out, ByteView entry);
