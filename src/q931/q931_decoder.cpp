// The message header: protocol discriminator, call reference, message type.
#include "q931/q931_decoder.h"

#include "common/name_table.h"
#include "common/record_types.h"
#include "common/trace_settings.h"
#include "q931/q931_codes.h"
#include "q931/message_header.h"
#include "q931/q931_elements.h"
#include "q931/q931_fields.h"

namespace {

constexpr uint32_t kHeaderIndent = 21;

// Each name is seven characters wide; the blanks belong to the text.
constexpr CodeName kDiscriminatorNames[] = {
    {kDiscriminatorQ931, "Q.931  "},
    {kDiscriminatorCornet, "CORNET "},
    {kDiscriminatorDkze, "DKZE   "},
    {kDiscriminator1tr6, "1TR6   "},
};

// One table for every discriminator; the type octet is compared whole.
constexpr CodeName kMessageTypeNames[] = {
    {kMessageAlert, "ALERT"},
    {kMessageCallProceeding, "CALL_PROC"},
    {kMessageProgress, "PROGRESS"},
    {kMessageSetup, "SETUP"},
    {kMessageConnect, "CONN"},
    {kMessageSetupAck, "SETUP_ACK"},
    {kMessageConnectAck, "CONN_ACK"},
    {kMessageUserInformation, "USER_INFO"},
    {kMessageSuspendReject, "SUSP_REJ"},
    {kMessageResumeReject, "RESUME_REJ"},
    {kMessageHold, "HOLD_REQ"},
    {kMessageSuspend, "SUSP"},
    {kMessageResume, "RESUME"},
    {kMessageHoldAck, "HOLD_ACK"},
    {kMessageHoldReject, "HOLD_REJ"},
    {kMessageStatusEnquiry, "STATUS_ENQ"},
    {kMessageStatus, "STATUS"},
    {kMessageRetrieve, "RETRIEVE_REQ"},
    {kMessageRetrieveAck, "RETRIEVE_ACK"},
    {kMessageRetrieveReject, "RETRIEVE_REJ"},
    {kMessageSuspendAck, "SUSP_ACK"},
    {kMessageResumeAck, "RESUME_ACK"},
    {kMessageDisconnect, "DISC"},
    {kMessageRestart, "RESTART"},
    {kMessageRelease, "REL"},
    {kMessageRestartAck, "RESTART_ACK"},
    {kMessageReleaseComplete, "REL_COM"},
    {kMessageSegment, "SEGMENT"},
    {kMessageFacility, "FACILITY"},
    {kMessageRegister, "REGISTER"},
    {kMessageGeneralInformation, "GINFO"},
    {kMessageNotify, "NOTIFY"},
    {kMessageCongestionControl, "CONGESTION_CTRL"},
    {kMessageInformation, "INFO"},
};
static_assert(sizeof kMessageTypeNames / sizeof kMessageTypeNames[0] == 34);

// The header's fields stand two blanks deeper than the header.
constexpr uint32_t kHeaderFieldIndent = kHeaderIndent + 2;

// The call reference octets as they stand, the flag left out.
void HeaderFields(TextOut& out, ByteView message, const MessageHeader& header, const char* typeName) {
  FieldOut fields;
  fields.mode = traceSettings.fieldDecode;
  fields.text = &out;
  fields.indent = kHeaderFieldIndent;
  // The discriminator's name without the blanks that fill it to seven characters.
  // (Gathered fields have no texts.)
  const char* padded = FieldsAsLines(fields.mode) ? NameOf(kDiscriminatorNames, header.discriminator, nullptr) : nullptr;
  TextLine name;
  if (padded) {
    uint32_t n = static_cast<uint32_t>(__builtin_strlen(padded));
    while (n && padded[n - 1] == ' ') --n;
    TextPut(name, padded, n);
    name.buffer[name.length] = '\0';
  }
  FieldCode(fields, kFieldDiscriminator, header.discriminator, padded ? name.buffer : nullptr);
  FieldCode(fields, kFieldCallRefLength, header.callReferenceLength, nullptr);
  if (header.callReferenceLength) {
    FieldFlag(fields, kFieldCallRefFlag, header.callReferenceFlag, "Message sent to originating side",
              "Message sent from originating side");
    uint8_t octets[15];
    uint32_t n = CopyBytes(message, 2, octets, header.callReferenceLength < 15 ? header.callReferenceLength : 15);
    if (n) octets[0] &= 0x7F;
    FieldBytes(fields, kFieldCallRef, MakeByteView(octets, n));
  }
  FieldCode(fields, kFieldMessageType, header.messageType, typeName);
}

}  // namespace

const char* Q931MessageTypeName(uint8_t messageType) { return NameOf(kMessageTypeNames, messageType, nullptr); }

void DecodeQ931Message(TextOut& out, ByteView assembled) {
  DecodeQ931Layer3(out, SubView(assembled, kAssembledMessageStart, ViewRemaining(assembled, kAssembledMessageStart)));
}

void DecodeQ931Layer3(TextOut& out, ByteView message) {
  TextRepeat(out, ' ', kHeaderIndent);

  // Discriminator, length octet, the reference (or, without one, nothing) and
  // the type octet must all lie inside the message; a shorter message shows
  // no header fields and no elements, since its bytes stand on the SIG line.
  MessageHeader header;
  ReadMessageHeader(message, &header);
  if (!header.complete) {
    TextPuts(out, "Header length error");
    return;
  }

  // A one-octet reference shows as the octet, flag included; any other as four
  // digits with the flag in bit 15.
  uint32_t digits = header.callReferenceLength == 1 ? 2 : 4;
  uint32_t reference = header.callReference;
  if (header.callReferenceFlag) reference |= header.callReferenceLength == 1 ? 0x80u : 0x8000u;
  const char* name = NameOf(kDiscriminatorNames, header.discriminator, nullptr);
  if (name) {
    TextPuts(out, name);
    TextPuts(out, "CR");
    TextHexLower(out, reference, digits);
    TextChar(out, ' ');
  } else {
    TextPuts(out, "PD(");
    TextHexLower(out, header.discriminator, 2);
    TextPuts(out, "CR");
    TextHexLower(out, reference, digits);
    TextPuts(out, ")  ");
  }

  const char* typeName = Q931MessageTypeName(header.messageType);
  if (typeName) {
    TextPuts(out, typeName);
  } else {
    TextPuts(out, "MT");
    TextHexLower(out, header.messageType, 2);
  }
  if (FieldScopeOn(traceSettings.fieldDecode, kScopeHeader)) HeaderFields(out, message, header, typeName);

  WalkInformationElements(out, message, header.elementsStart, header.discriminator);
}

void GatherQ931Fields(ByteView message) {
  static TextOut scratch;
  scratch.file = nullptr;
  TextClear(scratch);
  MessageHeader header;
  ReadMessageHeader(message, &header);
  if (!header.complete) return;
  if (FieldScopeOn(traceSettings.fieldDecode, kScopeHeader))
    HeaderFields(scratch, message, header, nullptr);  // gathered fields have no texts
  if (FieldScopeOn(traceSettings.fieldDecode, kScopeElements) || FieldScopeOn(traceSettings.fieldDecode, kScopeFacility))
    GatherElementFields(scratch, message, header.elementsStart, header.discriminator);
}
