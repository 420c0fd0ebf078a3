// The message header: protocol discriminator, call reference, message type.
#include "q931/q931_decoder.h"

#include "common/name_table.h"
#include "common/record_types.h"
#include "q931/q931_codes.h"
#include "q931/q931_elements.h"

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

// The call-reference value in its four-digit form: the flag in bit 15, the
// value of a one- or two-octet reference below it, 0 for any other length.
uint32_t CallReferenceValue(ByteView message, uint8_t length) {
  uint8_t first = U8Or(message, 2);
  uint32_t value = 0;
  if (length == 1) value = first & 0x7Fu;
  if (length == 2) value = (first & 0x7Fu) * 256u + U8Or(message, 3);
  if (length != 0 && (first & 0x80u)) value |= 0x8000u;
  return value;
}

}  // namespace

void DecodeQ931Message(TextOut& out, ByteView assembled) {
  ByteView message = SubView(assembled, kAssembledMessageStart, ViewRemaining(assembled, kAssembledMessageStart));
  TextRepeat(out, ' ', kHeaderIndent);

  // Discriminator, length octet, the reference (or, without one, nothing) and
  // the type octet must all lie inside the message; a shorter message shows
  // no header fields and no elements, since its bytes stand on the SIG line.
  uint8_t discriminator = 0;
  uint8_t length = 0;
  if (!ReadU8(message, 0, &discriminator) || !ReadU8(message, 1, &length) ||
      !ViewHas(message, 0, 3u + length)) {
    TextPuts(out, "Header length error");
    return;
  }

  const char* name = NameOf(kDiscriminatorNames, discriminator, nullptr);
  uint32_t digits = length == 1 ? 2 : 4;
  uint32_t reference = length == 1 ? U8Or(message, 2) : CallReferenceValue(message, length);
  if (name) {
    TextPuts(out, name);
    TextPuts(out, "CR");
    TextHexLower(out, reference, digits);
    TextChar(out, ' ');
  } else {
    TextPuts(out, "PD(");
    TextHexLower(out, discriminator, 2);
    TextPuts(out, "CR");
    TextHexLower(out, reference, digits);
    TextPuts(out, ")  ");
  }

  uint8_t type = U8Or(message, 2u + length);
  const char* typeName = NameOf(kMessageTypeNames, type, nullptr);
  if (typeName) {
    TextPuts(out, typeName);
  } else {
    TextPuts(out, "MT");
    TextHexLower(out, type, 2);
  }

  WalkInformationElements(out, message, 3u + length, discriminator);
}
