// The record dispatcher: one switch on the record type. Simple records are
// printed here; the rest go to the dump, event, assembly and interface-record
// printers.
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

uint16_t Word1(ByteView entry) { return U16LEOr(entry, kEntryWord1); }
uint16_t Word2(ByteView entry) { return U16LEOr(entry, kEntryWord2); }

// "<tag>(%03d)" with the count in word 1, then the capped run from offset 10.
void PrintFrame(TextOut& out, ByteView entry, const char* tag) {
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
    static TextOut scratch;
    TextClear(scratch);
    DecodeQ931Layer3(scratch, message);
    return;
  }
  TextChar(out, '\n');
  DecodeQ931Layer3(out, message);
}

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
  uint16_t n = Word2(entry);
  TextPuts(out, tag);
  TextHexUpper(out, Word1(entry), 4);
  TextPut(out, " -", 2);
  DumpCappedBytes(out, SubView(entry, kEntryWord3, n), n);
}

void PrintMdlError(TextOut& out, ByteView entry) {
  TextLine line;
  TextClear(line);
  TextPut(line, reinterpret_cast<const char*>(SubView(entry, kEntryWord1, 2).data), TextLengthAt(entry, kEntryWord1, 2));
  TextPuts(out, "MDL-ERROR(");
  TextAppend(out, line);
  TextChar(out, ')');
}

// "<tag>(%02X)" or "<tag> %02x" forms of one word.
void PrintWord(TextOut& out, ByteView entry, const char* tag, bool upper) {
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
  if (length) TextPut(out, reinterpret_cast<const char*>(entry.data + offset), length);
}

void PrintTaskText(TextOut& out, ByteView entry) {
  TextPut(out, "TASK ", 5);
  TextUnsigned(out, Word1(entry), 2);
  TextPut(out, ": ", 2);
  PutEntryText(out, entry, kEntryWord3);
}

void PrintLayer1State(TextOut& out, ByteView entry) {
  uint16_t state = Word1(entry);
  if (const char* name = Layer1StateName(state)) {
    TextPuts(out, name);
    return;
  }
  TextPuts(out, "UNKNOWN L1 STATE (0x");
  TextHexLower(out, state, 4);
  TextChar(out, ')');
}

}  // namespace

void DecodeTraceRecord(TextOut& out, ByteView entry) {
  uint8_t type = U8Or(entry, kEntryRecordType);
  switch (type) {
    case kRecordBChannelSent: PrintBChannelFrame(out, entry, 'X'); break;
    case kRecordBChannelReceived: PrintBChannelFrame(out, entry, 'R'); break;
    case kRecordDChannelSent:
    case kRecordDChannelReceived:
      PrintFrame(out, entry, type == kRecordDChannelSent ? "D-X" : "D-R");
      if (FieldScopeOn(traceSettings.fieldDecode, kScopeFrame)) {
        FieldOut fields;
        fields.mode = traceSettings.fieldDecode;
        fields.text = &out;
        fields.indent = kFrameFieldIndent;
        LapdFields(fields, SubView(entry, kEntryWord2, Word1(entry)), type == kRecordDChannelSent);
      }
      if (traceSettings.frameMessages && (FieldScopeOn(traceSettings.fieldDecode, kScopeHeader) ||
                                          FieldScopeOn(traceSettings.fieldDecode, kScopeElements)))
        DecodeFrameMessage(out, entry);
      break;
    case kRecordSigEvent: {
      uint16_t n = Word2(entry);
      TextPuts(out, "SIG-EVENT(");
      TextUnsigned(out, n, 3);
      TextChar(out, ')');
      TextHexUpper(out, Word1(entry), 4);
      TextPut(out, " -", 2);
      DumpCappedBytes(out, SubView(entry, kEntryWord3, n), n);
      break;
    }
    case kRecordLayer2Indication: PrintLayer2Primitive(out, entry, "IND"); break;
    case kRecordLayer2Request: PrintLayer2Primitive(out, entry, "REQ"); break;
    case kRecordDebug: PrintCodedBytes(out, entry, "DEBUG"); break;
    case kRecordMdlError: PrintMdlError(out, entry); break;
    case kRecordUtaskToPc: PrintWord(out, entry, "UTASK->PC", true); break;
    case kRecordPcToUtask: PrintWord(out, entry, "PC->UTASK", true); break;
    case kRecordXFrameSent: PrintFrame(out, entry, "X-X"); break;
    case kRecordXFrameReceived: PrintFrame(out, entry, "X-R"); break;
    case kRecordNetworkIndication: PrintNetworkIndication(out, entry); break;
    case kRecordNetworkRequest: PrintNetworkRequest(out, entry); break;
    case kRecordTaskText: PrintTaskText(out, entry); break;
    case kRecordIoRequest: PrintWord(out, entry, "IO-REQ", false); break;
    case kRecordIoConfirm: PrintWord(out, entry, "IO-CON", false); break;
    case kRecordLayer1State: PrintLayer1State(out, entry); break;
    case kRecordSignallingPart:
    case kRecordEventPart: DecodeAssemblyPart(out, entry); break;
    case kRecordEyeSamples: {
      uint16_t n = Word1(entry);
      PrintEyeSamples(out, ChannelFromQualifier(U8Or(entry, kEntryQualifier)), SubView(entry, kEntryWord2, n), n);
      break;
    }
    case kRecordText: PutEntryText(out, entry, kEntryWord1); break;
    case kRecordAudioSamples: {
      uint16_t n = Word1(entry);
      PrintAudioSamples(out, ChannelFromQualifier(U8Or(entry, kEntryQualifier)), SubView(entry, kEntryWord2, n), n);
      break;
    }
    case kRecordRegisterDump: DecodeRegisterDumpHalf(out, entry); break;
    case kRecordCapi20Put:
    case kRecordCapi20Get: PrintCapi20Message(out, entry); break;
    case kRecordCapi11Put:
    case kRecordCapi11Get: PrintCapi11Message(out, entry); break;
    case kRecordNetworkReturnCode: PrintNetworkReturnCode(out, entry); break;
    case kRecordNetworkNotReady: PrintNetworkNotReady(out, entry); break;
    case kRecordQpkRequest: PrintQpkRequest(out, entry); break;
    case kRecordQpkReturnCode: PrintQpkReturnCode(out, entry); break;
    case kRecordQpkIndication: PrintQpkIndication(out, entry); break;
    default: break;  // no text: the line is the prefix alone
  }
  TextChar(out, '\n');
}
