// The record dispatcher: the row of each record type (its printer, its names,
// the trace facility that admits it), read by the dispatch and by everything
// else that speaks of record types. Simple records are printed here; the rest
// go to the dump, event, assembly and interface-record printers.
#include "decode/trace_record.h"

#include "common/field_out.h"
#include "common/name_table.h"
#include "common/record_types.h"
#include "decode/channel_number.h"
#include "decode/dump_lines.h"
#include "decode/interface_names.h"
#include "decode/interface_records.h"
#include "decode/lapd_frame.h"
#include "common/trace_settings.h"
#include "q931/q931_decoder.h"
#include "common/text_out.h"
#include "decode/register_dump.h"
#include "decode/sig_assembly.h"
#include "decode/trace_entry.h"

namespace {

// A frame's fields stand where the fields of a message's header stand.
constexpr uint32_t kFrameFieldIndent = 23;

// Word 1 has no fixed meaning: depending on the record type it is a byte count, a code, a state, a
// task number or two characters.
uint16_t Word1(ByteView entry) { return U16LEOr(entry, kEntryWord1); }
uint16_t Word2(ByteView entry) { return U16LEOr(entry, kEntryWord2); }

// "<tag>(%03d)" with the count in word 1, then the capped run from offset 10.
void PrintFrame(TextOut& out, ByteView entry, const char* tag) {
  // The count printed is the record's own, even where the capped dump shows fewer bytes.
  uint16_t n = Word1(entry);
  TextPuts(out, tag);
  TextChar(out, '(');
  TextUnsigned(out, n, 3);
  TextChar(out, ')');
  DumpCappedBytes(out, SubView(entry, kEntryWord2, n), n);
}

// With the field decode on, the layer-3 message of an I or UI frame is
// decoded below the frame's line (for JSON only its fields are gathered;
// the line stays as the trace shows it).
void DecodeFrameMessage(TextOut& out, ByteView entry) {
  ByteView message;
  if (!LapdFrameMessage(SubView(entry, kEntryWord2, Word1(entry)), &message) || !message.size) return;
  if (traceSettings.fieldDecode == kFieldsJson) {
    GatherQ931Fields(message);
    return;
  }
  TextChar(out, '\n');
  DecodeQ931Layer3(out, message);
}

// Writes for example "B3-R(020)" for 20 bytes received on channel 3. When the channel is flagged
// minus, a '-' stands before the number, as in "B-3-R(020)".
void PrintBChannelFrame(TextOut& out, ByteView entry, char direction) {
  ChannelNumber channel = ChannelFromQualifier(U8Or(entry, kEntryQualifier));
  uint16_t n = Word1(entry);
  TextChar(out, 'B');
  if (channel.minus) TextChar(out, '-');
  TextUnsigned(out, channel.number);
  TextChar(out, '-');
  TextChar(out, direction);
  TextChar(out, '(');
  TextUnsigned(out, n, 3);
  TextChar(out, ')');
  DumpBChannelData(out, SubView(entry, kEntryWord2, n), n);
}

void PrintLayer2Primitive(TextOut& out, ByteView entry, const char* direction) {
  // A known name needs the blank added, while the fallback text already ends in one, so the
  // direction follows after a single blank either way.
  if (const char* name = Layer2PrimitiveName(Word1(entry))) {
    TextPuts(out, name);
    TextChar(out, ' ');
  } else {
    TextPuts(out, "UNKNOWN LL ");
  }
  TextPuts(out, direction);
}

// "<tag>%04X -" with word 1, then the capped run of word 2 bytes from offset 12.
void PrintCodedBytes(TextOut& out, ByteView entry, const char* tag) {
  // Here word 1 is a code and word 2 the count, so the bytes start one word later than in
  // PrintFrame. The count itself is not printed: code 0x1A gives "DEBUG001A -" and then the bytes.
  uint16_t n = Word2(entry);
  TextPuts(out, tag);
  TextHexUpper(out, Word1(entry), 4);
  TextPut(out, " -", 2);
  DumpCappedBytes(out, SubView(entry, kEntryWord3, n), n);
}

void PrintMdlError(TextOut& out, ByteView entry) {
  TextLine line;
  TextClear(line);
  // The two bytes of word 1 are taken as characters, not as a number. The length is limited to 2
  // and is shorter when a zero comes first, so no zero byte gets into the text.
  TextPut(line, reinterpret_cast<const char*>(SubView(entry, kEntryWord1, 2).data), TextLengthAt(entry, kEntryWord1, 2));
  TextPuts(out, "MDL-ERROR(");
  TextAppend(out, line);
  TextChar(out, ')');
}

// "<tag>(%02X)" or "<tag> %02x" forms of one word.
void PrintWord(TextOut& out, ByteView entry, const char* tag, bool upper) {
  // Word 0x0A gives "UTASK->PC(0A)" in the upper form and "IO-REQ 0a" in the lower one. Two digits
  // are the minimum, so a larger word is shown in full.
  TextPuts(out, tag);
  if (upper) {
    TextChar(out, '(');
    TextHexUpper(out, Word1(entry), 2);
    TextChar(out, ')');
  } else {
    TextChar(out, ' ');
    TextHexLower(out, Word1(entry), 2);
  }
}

// A zero-terminated text from offset; without its 0 it ends with the entry.
void PutEntryText(TextOut& out, ByteView entry, uint32_t offset) {
  uint32_t length = TextLengthAt(entry, offset, kMaxEntrySpan);
  // With length 0 the pointer is not formed, since the offset may lie beyond the end of a short
  // entry.
  if (length) TextPut(out, reinterpret_cast<const char*>(entry.data + offset), length);
}

void PrintTaskText(TextOut& out, ByteView entry) {
  TextPut(out, "TASK ", 5);
  // Task 5 prints as "TASK 05: ". The text starts at word 3, and word 2 is passed over without
  // being shown.
  TextUnsigned(out, Word1(entry), 2);
  TextPut(out, ": ", 2);
  PutEntryText(out, entry, kEntryWord3);
}

void PrintLayer1State(TextOut& out, ByteView entry) {
  uint16_t state = Word1(entry);
  // A state without a name is still shown by its value, so 0x1F reads "UNKNOWN L1 STATE (0x001f)"
  // and the record is not lost.
  if (const char* name = Layer1StateName(state)) {
    TextPuts(out, name);
    return;
  }
  TextPuts(out, "UNKNOWN L1 STATE (0x");
  TextHexLower(out, state, 4);
  TextChar(out, ')');
}

// The printers of the rows that take no more than the entry.
void PrintBChannelSent(TextOut& out, ByteView entry) { PrintBChannelFrame(out, entry, 'X'); }
void PrintBChannelReceived(TextOut& out, ByteView entry) { PrintBChannelFrame(out, entry, 'R'); }

// The frame's line, and with the field decode the message it carries.
void PrintDChannelFrame(TextOut& out, ByteView entry) {
  bool sent = U8Or(entry, kEntryRecordType) == kRecordDChannelSent;
  PrintFrame(out, entry, sent ? "D-X" : "D-R");
  if (FieldScopeOn(traceSettings.fieldDecode, kScopeFrame)) {
    FieldOut fields;
    fields.mode = traceSettings.fieldDecode;
    fields.text = &out;
    fields.indent = kFrameFieldIndent;
    LapdFields(fields, SubView(entry, kEntryWord2, Word1(entry)), sent);
  }
  if (traceSettings.frameMessages && (FieldScopeOn(traceSettings.fieldDecode, kScopeHeader) ||
                                      FieldScopeOn(traceSettings.fieldDecode, kScopeElements) ||
                                      FieldScopeOn(traceSettings.fieldDecode, kScopeFacility)))
    DecodeFrameMessage(out, entry);
}

void PrintSigEvent(TextOut& out, ByteView entry) {
  uint16_t n = Word2(entry);
  TextPuts(out, "SIG-EVENT(");
  TextUnsigned(out, n, 3);
  TextChar(out, ')');
  TextHexUpper(out, Word1(entry), 4);
  TextPut(out, " -", 2);
  DumpCappedBytes(out, SubView(entry, kEntryWord3, n), n);
}

void PrintLayer2Indication(TextOut& out, ByteView entry) { PrintLayer2Primitive(out, entry, "IND"); }
void PrintLayer2Request(TextOut& out, ByteView entry) { PrintLayer2Primitive(out, entry, "REQ"); }
void PrintDebug(TextOut& out, ByteView entry) { PrintCodedBytes(out, entry, "DEBUG"); }
void PrintUtaskToPc(TextOut& out, ByteView entry) { PrintWord(out, entry, "UTASK->PC", true); }
void PrintPcToUtask(TextOut& out, ByteView entry) { PrintWord(out, entry, "PC->UTASK", true); }
void PrintXFrameSent(TextOut& out, ByteView entry) { PrintFrame(out, entry, "X-X"); }
void PrintXFrameReceived(TextOut& out, ByteView entry) { PrintFrame(out, entry, "X-R"); }
void PrintIoRequest(TextOut& out, ByteView entry) { PrintWord(out, entry, "IO-REQ", false); }
void PrintIoConfirm(TextOut& out, ByteView entry) { PrintWord(out, entry, "IO-CON", false); }

void PrintEye(TextOut& out, ByteView entry) {
  uint16_t n = Word1(entry);
  PrintEyeSamples(out, ChannelFromQualifier(U8Or(entry, kEntryQualifier)), SubView(entry, kEntryWord2, n), n);
}

void PrintText(TextOut& out, ByteView entry) { PutEntryText(out, entry, kEntryWord1); }

void PrintAudio(TextOut& out, ByteView entry) {
  uint16_t n = Word1(entry);
  PrintAudioSamples(out, ChannelFromQualifier(U8Or(entry, kEntryQualifier)), SubView(entry, kEntryWord2, n), n);
}

// The rows, in the order of the type numbers.
constexpr RecordTypeRow kRows[] = {
    // type                      what it is                         short name    printer                  admitted by           qualifier
    {kRecordBChannelSent,        "B-channel data sent",             "B-X",        PrintBChannelSent,       kFacilityBChannel,    kQualifierChannel},
    {kRecordBChannelReceived,    "B-channel data received",         "B-R",        PrintBChannelReceived,   kFacilityBChannel,    kQualifierChannel},
    {kRecordDChannelSent,        "D-channel frame sent",            "D-X",        PrintDChannelFrame,      kFacilityFrames,      kQualifierNone},
    {kRecordDChannelReceived,    "D-channel frame received",        "D-R",        PrintDChannelFrame,      kFacilityFrames,      kQualifierNone},
    {kRecordSigEvent,            "signalling event",                "SIG-EVENT",  PrintSigEvent,           kFacilitySignalling,  kQualifierNone},
    {kRecordLayer2Indication,    "layer-2 indication",              "LL IND",     PrintLayer2Indication,   kFacilityLayer2,      kQualifierNone},
    {kRecordLayer2Request,       "layer-2 request",                 "LL REQ",     PrintLayer2Request,      kFacilityLayer2,      kQualifierNone},
    {kRecordDebug,               "debug bytes",                     "DEBUG",      PrintDebug,              kFacilityDebug,       kQualifierNone},
    {kRecordMdlError,            "layer-2 management error",        "MDL-ERROR",  PrintMdlError,           kFacilityLayer2,      kQualifierNone},
    {kRecordUtaskToPc,           "user task to PC",                 "UTASK->PC",  PrintUtaskToPc,          kFacilityAlways,      kQualifierNone},
    {kRecordPcToUtask,           "PC to user task",                 "PC->UTASK",  PrintPcToUtask,          kFacilityAlways,      kQualifierNone},
    {kRecordXFrameSent,          "X frame sent",                    "X-X",        PrintXFrameSent,         kFacilityFrames,      kQualifierNone},
    {kRecordXFrameReceived,      "X frame received",                "X-R",        PrintXFrameReceived,     kFacilityFrames,      kQualifierNone},
    {kRecordNetworkIndication,   "network-layer indication",        "N IND",      PrintNetworkIndication,  kFacilityLayers1And3, kQualifierNone},
    {kRecordNetworkRequest,      "network-layer request",           "N REQ",      PrintNetworkRequest,     kFacilityLayers1And3, kQualifierNone},
    {kRecordTaskText,            "task text",                       "TASK",       PrintTaskText,           kFacilityTexts,       kQualifierNone},
    {kRecordIoRequest,           "I/O request",                     "IO-REQ",     PrintIoRequest,          kFacilityAlways,      kQualifierNone},
    {kRecordIoConfirm,           "I/O confirmation",                "IO-CON",     PrintIoConfirm,          kFacilityAlways,      kQualifierNone},
    {kRecordLayer1State,         "layer-1 state",                   "L1 STATE",   PrintLayer1State,        kFacilityLayers1And3, kQualifierNone},
    {kRecordSignallingPart,      "signalling message part",         "SIG",        DecodeAssemblyPart,      kFacilitySignalling,  kQualifierPart},
    {kRecordEventPart,           "event record part",               "EVENT",      DecodeAssemblyPart,      kFacilitySignalling,  kQualifierPart},
    {kRecordEyeSamples,          "eye samples",                     "EYE",        PrintEye,                kFacilityEye,         kQualifierChannel},
    {kRecordText,                "text",                            "TEXT",       PrintText,               kFacilityTexts,       kQualifierNone},
    {kRecordAudioSamples,        "audio samples",                   "AUDIO",      PrintAudio,              kFacilityAudio,       kQualifierChannel},
    {kRecordRegisterDump,        "register dump half",              "REGISTER DUMP", DecodeRegisterDumpHalf, kFacilityAlways,    kQualifierHalf},
    {kRecordCapi20Put,           "CAPI 2.0 message put",            "CAPI20",     PrintCapi20Message,      kFacilityAlways,      kQualifierPutOrGet},
    {kRecordCapi20Get,           "CAPI 2.0 message got",            "CAPI20",     PrintCapi20Message,      kFacilityAlways,      kQualifierGet},
    {kRecordCapi11Put,           "CAPI 1.1 message put",            "CAPI11",     PrintCapi11Message,      kFacilityAlways,      kQualifierPutOrGet},
    {kRecordCapi11Get,           "CAPI 1.1 message got",            "CAPI11",     PrintCapi11Message,      kFacilityAlways,      kQualifierGet},
    {kRecordNetworkReturnCode,   "network-layer return code",       "N-RC",       PrintNetworkReturnCode,  kFacilityAlways,      kQualifierNone},
    {kRecordNetworkNotReady,     "network layer not ready",         "N-RNR",      PrintNetworkNotReady,    kFacilityAlways,      kQualifierNone},
    {kRecordQpkRequest,          "QPK request",                     "QPK REQ",    PrintQpkRequest,         kFacilityAlways,      kQualifierNone},
    {kRecordQpkReturnCode,       "QPK return code",                 "QPK RC",     PrintQpkReturnCode,      kFacilityAlways,      kQualifierNone},
    {kRecordQpkIndication,       "QPK indication",                  "QPK IND",    PrintQpkIndication,      kFacilityAlways,      kQualifierNone},
};

constexpr uint32_t kRowCount = sizeof kRows / sizeof kRows[0];

// Row number + 1 per type (0: no row), built from the rows.
struct RowIndex {
  uint8_t plusOne[256] = {};
};

constexpr RowIndex MakeRowIndex() {
  RowIndex index;
  for (uint32_t i = 0; i < kRowCount; ++i) index.plusOne[kRows[i].type] = static_cast<uint8_t>(i + 1);
  return index;
}

constexpr RowIndex kRowIndex = MakeRowIndex();

}  // namespace

const RecordTypeRow* RecordTypeRows(uint32_t* count) {
  *count = kRowCount;
  return kRows;
}

const RecordTypeRow* RecordTypeRowOf(uint8_t type) {
  uint8_t plusOne = kRowIndex.plusOne[type];
  return plusOne ? &kRows[plusOne - 1] : nullptr;
}

void DecodeTraceRecord(TextOut& out, ByteView entry) {
  // A type without a row prints no text: the line is the prefix alone.
  if (const RecordTypeRow* row = RecordTypeRowOf(U8Or(entry, kEntryRecordType))) row->printer(out, entry);
  TextChar(out, '\n');
}
