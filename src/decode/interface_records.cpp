/*
 * Prints one trace record of the adapter's own interfaces as text. The network-layer and QPK
 * printers read single bytes from offset 8 of the entry into a small struct, then turn code, id
 * and channel into names or hex. The QPK printers build their text in a local line and append it
 * to the output in one go. Both CAPI versions run through one routine, steered by a constant table
 * of what differs between them. Nothing is kept from one record to the next.
 */
#include "decode/interface_records.h"

#include "common/hex_dump.h"
#include "common/record_types.h"
#include "common/trace_settings.h"
#include "decode/capi_fields.h"
#include "common/text_out.h"
#include "decode/dump_lines.h"
#include "decode/interface_names.h"

namespace {

// The parameter bytes start in this column on a second line; decoded CAPI fields are set two
// columns deeper.
constexpr uint32_t kCapiParameterIndent = 46;

// Network-layer record fields.
struct NetworkFields {
  // The members follow the bytes at offsets 8 to 11 and are filled by position, so a change of
  // order here must be matched in the reader.
  uint8_t code, channel, id, bracket;
};

NetworkFields ReadNetworkFields(ByteView entry) {
  return NetworkFields{U8Or(entry, 8), U8Or(entry, 9), U8Or(entry, 10), U8Or(entry, 11)};
}

// QPK record fields.
struct QpkFields {
  // Offsets 8 to 15, in another order than the network record: the bracket byte is at 9 instead of
  // 11 and the code at 12 instead of 8, so the two readers can't be swapped.
  uint8_t a, bracket, id, channel, code, entityClass, kindOrCount, completion;
};

QpkFields ReadQpkFields(ByteView entry) {
  return QpkFields{U8Or(entry, 8),  U8Or(entry, 9),  U8Or(entry, 10), U8Or(entry, 11),
                   U8Or(entry, 12), U8Or(entry, 13), U8Or(entry, 14), U8Or(entry, 15)};
}

void PutHex2(TextBuilder& out, uint32_t value) { TextHexLower(out, value, 2); }

// "[%02x] "
void PutBracket(TextBuilder& out, uint8_t bracket) {
  TextChar(out, '[');
  PutHex2(out, bracket);
  TextPut(out, "] ", 2);
}

// " Id:%02x, Ch:%02x"
void PutIdChannel(TextBuilder& out, uint8_t id, uint8_t channel) {
  TextPut(out, " Id:", 4);
  PutHex2(out, id);
  TextPut(out, ", Ch:", 5);
  PutHex2(out, channel);
}

// A null name selects the fallback, where the direction stands before the code: an unnamed code 0c
// in an indication gives "N-UNKNOWN NS IND(0c)".
void PrintNetworkPrimitive(TextOut& out, const NetworkFields& f, const char* name, const char* direction) {
  PutBracket(out, f.bracket);
  if (name) {
    TextPuts(out, name);
    TextChar(out, ' ');
    TextPuts(out, direction);
  } else {
    TextPuts(out, "N-UNKNOWN NS ");
    TextPuts(out, direction);
    TextChar(out, '(');
    PutHex2(out, f.code);
    TextChar(out, ')');
  }
  PutIdChannel(out, f.id, f.channel);
}

// Names of the network-layer requests that are not in the primitive table.
const char* NetworkRequestName(uint8_t code) {
  // The whole byte is compared before the table is asked, because the table ignores bits 4 to 7:
  // 0xFF would be looked up like 0x0F, and 0xFE like 0x0E.
  if (code == 0xFF) return "N-REMOVE";
  if (code == 0x0F) return "N-XON";
  if (code == 0xFE) return "N-UREMOVE";
  return NetworkLayerName(code);
}

void LineQpkStart(TextBuilder& line, uint8_t bracket) {
  TextPuts(line, "QPK[");
  PutHex2(line, bracket);
  TextPut(line, "] ", 2);
}

// Holds no direction, since the QPK callers append " REQ" or " IND" after whatever name was
// written.
void LineUnknownNetwork(TextBuilder& line, uint8_t code) {
  TextPuts(line, "N-UNKNOWN NS(");
  PutHex2(line, code);
  TextChar(line, ')');
}

void LineUnknownClass(TextBuilder& line, uint8_t code) {
  TextPuts(line, "?-(");
  PutHex2(line, code);
  TextChar(line, ')');
}

void LineEntityId(TextBuilder& line, uint8_t id) {
  if (const char* name = EntityIdName(id))
    TextPuts(line, name);
  else
    PutHex2(line, id);
}

// " A(%02x)"
void LineAccess(TextBuilder& line, uint8_t a) {
  TextPut(line, " A(", 3);
  PutHex2(line, a);
  TextChar(line, ')');
}

// What separates the two CAPI versions for the shared printer.
struct CapiForm {
  const char* putTag;  // with the code word of a PUT record
  const char* getTag;
  // Compared with the whole code word, qualifier included; a record with any other code word gets
  // the GET tag.
  uint16_t putCodeWord;
  // A 32-bit address follows the 8-byte header. It moves the parameters from offset 8 to 12 and
  // also marks the version whose parameters can be decoded by name.
  bool hasAddress;
  uint32_t parameterOffset;  // in the message
  const char* (*commandName)(uint32_t);
  const char* (*subcommandName)(uint32_t);
};

void PrintCapiMessage(TextOut& out, ByteView entry, const CapiForm& form) {
  // The message starts at entry word 1. The requested size is larger than what is left, so the
  // view ends where the entry ends.
  ByteView message = SubView(entry, kEntryWord1, entry.size);
  // The length the message states for itself, which can exceed the bytes the entry holds.
  uint16_t totalLength = U16LEOr(message, 0);
  uint16_t codeWord = U16LEOr(entry, kEntryRecordType);
  TextPuts(out, codeWord == form.putCodeWord ? form.putTag : form.getTag);
  TextChar(out, '(');
  TextUnsigned(out, totalLength, 3);
  TextPut(out, ") APPL ", 7);
  // Application id (offset 2) and message number (offset 6) are printed ahead of the command bytes
  // at 4 and 5, so the output order is not the byte order.
  TextHexLower(out, U16LEOr(message, 2), 4);
  TextChar(out, ' ');
  TextHexLower(out, U16LEOr(message, 6), 4);
  TextChar(out, ':');
  if (form.hasAddress) {
    TextHexLower(out, U32LEOr(message, 8), 8);
    TextChar(out, ' ');
  }
  uint8_t command = U8Or(message, 4), subcommand = U8Or(message, 5);
  if (const char* name = form.commandName(command)) {
    TextPuts(out, name);
    TextChar(out, ' ');
  } else {
    TextPut(out, "CMD(", 4);
    TextHexLower(out, command, 1);
    TextPut(out, ") ", 2);
  }
  if (const char* name = form.subcommandName(subcommand)) {
    TextPuts(out, name);
  } else {
    TextPut(out, "SUB(", 4);
    TextHexLower(out, subcommand, 1);
    TextChar(out, ')');
  }
  TextChar(out, '\n');
  TextRepeat(out, ' ', kCapiParameterIndent);
  // The test keeps the unsigned subtraction from wrapping when the stated length ends within the
  // header. With a stated length of 30 and offset 12, 18 parameter bytes are expected; if the
  // entry holds 10 of them, those 10 are printed, followed by " cont".
  if (totalLength > form.parameterOffset) {
    uint32_t count = totalLength - form.parameterOffset;
    ByteView parameters = SubView(message, form.parameterOffset, count);
    HexRun(out, parameters, HexCase::kUpper);
    if (parameters.size < count) TextPut(out, " cont", 5);
  }
  // CAPI 2.0 parameters by name; the layout of CAPI 1.1 messages is not decoded.
  if (FieldScopeOn(traceSettings.fieldDecode, kScopeRecords) && form.hasAddress) {
    FieldOut fields;
    fields.mode = traceSettings.fieldDecode;
    fields.text = &out;
    fields.indent = kCapiParameterIndent + 2;
    CapiMessageFields(fields, message);
  }
}

}  // namespace

void PrintNetworkIndication(TextOut& out, ByteView entry) {
  NetworkFields f = ReadNetworkFields(entry);
  // Code 0x0F depends on the direction: N-CDATA as an indication, N-XON as a request. It therefore
  // has to be settled before the shared table is used.
  PrintNetworkPrimitive(out, f, f.code == 0x0F ? "N-CDATA" : NetworkLayerName(f.code), "IND");
}

void PrintNetworkRequest(TextOut& out, ByteView entry) {
  NetworkFields f = ReadNetworkFields(entry);
  // Id 0x20 marks an assignment whatever the code says, so the code is not looked at on this path.
  if (f.id == 0x20) {
    PutBracket(out, f.bracket);
    TextPuts(out, "N-ASSIGN REQ Id:NL_ID, Ch:");
    PutHex2(out, f.channel);
    return;
  }
  PrintNetworkPrimitive(out, f, NetworkRequestName(f.code), "REQ");
}

void PrintNetworkReturnCode(TextOut& out, ByteView entry) {
  NetworkFields f = ReadNetworkFields(entry);
  TextLine line;
  PutBracket(line, f.bracket);
  TextPuts(line, "N-RC=");
  FormatReturnCode(f.code, line);
  // 0x3F is the network-layer id 0x20 plus 0x1F, the id used for errors that belong to no entity
  // yet.
  if (f.id == 0x3F) {
    TextPuts(line, " Id:NL_ID+GL_ERR_ID");
  } else {
    TextPuts(line, " Id:");
    PutHex2(line, f.id);
  }
  TextPuts(line, ", Ch:");
  PutHex2(line, f.channel);
  TextAppend(out, line);
}

void PrintNetworkNotReady(TextOut& out, ByteView entry) {
  NetworkFields f = ReadNetworkFields(entry);
  PutBracket(out, f.bracket);
  TextPuts(out, "N-RNR");
  PutIdChannel(out, f.id, f.channel);
}

void PrintQpkRequest(TextOut& out, ByteView entry) {
  QpkFields f = ReadQpkFields(entry);
  TextLine line;
  LineQpkStart(line, f.bracket);
  // The class byte picks the set of names: 0x00 signalling, 0x20 network layer, 0xE0 management.
  // The same code means something else in each.
  switch (f.entityClass) {
    case 0x00:
      // For signalling, id 0 alone makes the request an assignment; the code counts once an id
      // exists.
      if (f.id == 0)
        TextPuts(line, "S-ASSIGN");
      else
        FormatSignallingPrimitive(f.code, line, PrimitiveDirection::kRequest);
      break;
    case 0x20:
      // Here code and id must both match. Id 0x20 with another code goes on to the name lookup,
      // unlike in the plain network request.
      if (f.code == 1 && f.id == 0x20) {
        TextPuts(line, "N-ASSIGN");
      } else if (const char* name = NetworkRequestName(f.code)) {
        TextPuts(line, name);
      } else {
        LineUnknownNetwork(line, f.code);
      }
      break;
    case 0xE0:
      FormatManagementPrimitive(f.code, line, PrimitiveDirection::kRequest);
      break;
    default:
      LineUnknownClass(line, f.code);
      break;
  }
  TextPuts(line, " REQ Id:");
  LineEntityId(line, f.id);
  TextPuts(line, ", Ch:");
  PutHex2(line, f.channel);
  // LineAccess begins with a space, so the comma is written alone to give ", A(..)".
  TextChar(line, ',');
  LineAccess(line, f.a);
  TextAppend(out, line);
}

void PrintQpkReturnCode(TextOut& out, ByteView entry) {
  QpkFields f = ReadQpkFields(entry);
  TextLine line;
  LineQpkStart(line, f.bracket);
  // Another class gets no prefix and the line reads just "RC=".
  if (f.entityClass == 0x00)
    TextPuts(line, "S-");
  else if (f.entityClass == 0x20)
    TextPuts(line, "N-");
  else if (f.entityClass == 0xE0)
    TextPuts(line, "MAN-");
  TextPuts(line, "RC=");
  if (f.code == 0xFD)
    TextPuts(line, "READY_INT");
  else
    FormatReturnCode(f.code, line);
  // Error ids are the class value plus 0x1F: 0x20 gives 0x3F, 0x00 gives 0x1F and 0xE0 gives 0xFF.
  // Other ids are printed in hex.
  const char* errorId = f.id == 0x3F ? "NL_ID+GL_ERR_ID"
                        : f.id == 0x1F ? "DSIG_ID+GL_ERR_ID"
                        : f.id == 0xFF ? "MAN_ID+GL_ERR_ID"
                                       : nullptr;
  TextPuts(line, " Id:");
  if (errorId)
    TextPuts(line, errorId);
  else
    PutHex2(line, f.id);
  TextPuts(line, ", Ch:");
  PutHex2(line, f.channel);
  static constexpr const char* kDeliveryKinds[] = {" DELIVERY", " CALLBACK", " ASSIGN"};
  // The byte comes straight from the record; the test keeps the index within the three texts, and
  // larger values print nothing.
  if (f.kindOrCount < 3) TextPuts(line, kDeliveryKinds[f.kindOrCount]);
  LineAccess(line, f.a);
  TextAppend(out, line);
}

void PrintQpkIndication(TextOut& out, ByteView entry) {
  QpkFields f = ReadQpkFields(entry);
  TextLine line;
  LineQpkStart(line, f.bracket);
  switch (f.entityClass) {
    case 0x00:
      FormatSignallingPrimitive(f.code, line, PrimitiveDirection::kIndication);
      break;
    case 0x20:
      if (f.code == 0x0F) {
        TextPuts(line, "N-CDATA");
      } else if (const char* name = NetworkLayerName(f.code)) {
        TextPuts(line, name);
      } else {
        LineUnknownNetwork(line, f.code);
      }
      break;
    case 0xE0:
      FormatManagementPrimitive(f.code, line, PrimitiveDirection::kIndication);
      break;
    default:
      LineUnknownClass(line, f.code);
      break;
  }
  TextPuts(line, " IND Id:");
  LineEntityId(line, f.id);
  TextPuts(line, ", Ch:");
  PutHex2(line, f.channel);
  TextChar(line, ' ');
  // The completion byte decides whether kindOrCount is used at all: with completion 1 and a count
  // of 5 the text is "RNR=5". An unlisted completion adds nothing, which leaves two spaces before
  // "A(".
  switch (f.completion) {
    case 0:
      TextPuts(line, "DELIVERY");
      break;
    case 1:
      TextPuts(line, "RNR=");
      TextUnsigned(line, f.kindOrCount);
      break;
    case 2:
      TextPuts(line, "RNum=0");
      break;
    case 3:
      TextPuts(line, "COMPLETE");
      break;
    default:
      break;
  }
  LineAccess(line, f.a);
  TextAppend(out, line);
}

void PrintCapi20Message(TextOut& out, ByteView entry) {
  // Parameters start at 12: the 8-byte header plus the 4-byte address. The CAPI 1.1 form has no
  // address and starts them at 8.
  static constexpr CapiForm kForm{"CAPI20_PUT", "CAPI20_GET", CodeWord(kRecordCapi20Put, 0), true, 12, Capi20CommandName,
                                  Capi20SubcommandName};
  PrintCapiMessage(out, entry, kForm);
}

void PrintCapi11Message(TextOut& out, ByteView entry) {
  static constexpr CapiForm kForm{"CAPI11_PUT", "CAPI11_GET", CodeWord(kRecordCapi11Put, 0), false, 8, Capi11CommandName,
                                  Capi11SubcommandName};
  PrintCapiMessage(out, entry, kForm);
}
