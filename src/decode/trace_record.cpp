// The record dispatcher: one switch on the record type. Simple records are
// printed here; the rest go to the dump, event, assembly and interface-record
// printers.
#include "decode/trace_record.h"

#include "common/name_table.h"
#include "decode/channel_number.h"
#include "decode/dump_lines.h"
#include "decode/interface_names.h"
#include "decode/interface_records.h"
#include "decode/line_buffer.h"
#include "decode/register_dump.h"
#include "decode/sig_assembly.h"
#include "decode/trace_entry.h"

namespace {

// Offsets of the words after the entry header.
constexpr uint32_t kWord1 = 8;
constexpr uint32_t kWord2 = 10;

uint16_t Word1(ByteView entry) { return U16LEOr(entry, kWord1); }
uint16_t Word2(ByteView entry) { return U16LEOr(entry, kWord2); }

// "<tag>(%03d)" with the count in word 1, then the capped run from offset 10.
void PrintFrame(TextOut& out, ByteView entry, const char* tag) {
  uint16_t n = Word1(entry);
  TextPuts(out, tag);
  TextChar(out, '(');
  TextUnsigned(out, n, 3);
  TextChar(out, ')');
  DumpCappedBytes(out, SubView(entry, 10, n), n);
}

void PrintBChannelFrame(TextOut& out, ByteView entry, char direction) {
  ChannelNumber channel = ChannelFromQualifier(U8Or(entry, 7));
  uint16_t n = Word1(entry);
  TextChar(out, 'B');
  if (channel.minus) TextChar(out, '-');
  TextUnsigned(out, channel.number);
  TextChar(out, '-');
  TextChar(out, direction);
  TextChar(out, '(');
  TextUnsigned(out, n, 3);
  TextChar(out, ')');
  DumpBChannelData(out, SubView(entry, 10, n), n);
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
  DumpCappedBytes(out, SubView(entry, 12, n), n);
}

void PrintMdlError(TextOut& out, ByteView entry) {
  LineBuffer& line = lineBuffer;
  LineClear(line);
  LinePut(line, reinterpret_cast<const char*>(SubView(entry, kWord1, 2).data), TextLengthAt(entry, kWord1, 2));
  TextPuts(out, "MDL-ERROR(");
  LineWrite(out, line);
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
  PutEntryText(out, entry, 12);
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
  uint8_t type = U8Or(entry, 6);
  switch (type) {
    case 1: PrintBChannelFrame(out, entry, 'X'); break;
    case 2: PrintBChannelFrame(out, entry, 'R'); break;
    case 3: PrintFrame(out, entry, "D-X"); break;
    case 4: PrintFrame(out, entry, "D-R"); break;
    case 5: {
      uint16_t n = Word2(entry);
      TextPuts(out, "SIG-EVENT(");
      TextUnsigned(out, n, 3);
      TextChar(out, ')');
      TextHexUpper(out, Word1(entry), 4);
      TextPut(out, " -", 2);
      DumpCappedBytes(out, SubView(entry, 12, n), n);
      break;
    }
    case 6: PrintLayer2Primitive(out, entry, "IND"); break;
    case 7: PrintLayer2Primitive(out, entry, "REQ"); break;
    case 8: PrintCodedBytes(out, entry, "DEBUG"); break;
    case 9: PrintMdlError(out, entry); break;
    case 10: PrintWord(out, entry, "UTASK->PC", true); break;
    case 11: PrintWord(out, entry, "PC->UTASK", true); break;
    case 12: PrintFrame(out, entry, "X-X"); break;
    case 13: PrintFrame(out, entry, "X-R"); break;
    case 14: PrintNetworkIndication(out, entry); break;
    case 15: PrintNetworkRequest(out, entry); break;
    case 16: PrintTaskText(out, entry); break;
    case 18: PrintWord(out, entry, "IO-REQ", false); break;
    case 19: PrintWord(out, entry, "IO-CON", false); break;
    case 20: PrintLayer1State(out, entry); break;
    case 21:
    case 22: DecodeAssemblyPart(out, entry); break;
    case 23: {
      uint16_t n = Word1(entry);
      PrintEyeSamples(out, ChannelFromQualifier(U8Or(entry, 7)), SubView(entry, 10, n), n);
      break;
    }
    case 24: PutEntryText(out, entry, 8); break;
    case 25: {
      uint16_t n = Word1(entry);
      PrintAudioSamples(out, ChannelFromQualifier(U8Or(entry, 7)), SubView(entry, 10, n), n);
      break;
    }
    case 50: DecodeRegisterDumpHalf(out, entry); break;
    case 128:
    case 129: PrintCapi20Message(out, entry); break;
    case 130:
    case 131: PrintCapi11Message(out, entry); break;
    case 201: PrintNetworkReturnCode(out, entry); break;
    case 202: PrintNetworkNotReady(out, entry); break;
    case 220: PrintQpkRequest(out, entry); break;
    case 221: PrintQpkReturnCode(out, entry); break;
    case 222: PrintQpkIndication(out, entry); break;
    default: break;  // no text: the line is the prefix alone
  }
  TextChar(out, '\n');
}
