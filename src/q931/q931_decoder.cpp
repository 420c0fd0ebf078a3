// The message header: protocol discriminator, call reference, message type.
#include "q931/q931_decoder.h"
#include "common/name_table.h"
#include "q931/q931_elements.h"

namespace {

constexpr uint32_t kMessageStart = 4;  // after the kind word and the ignored word
constexpr uint32_t kHeaderIndent = 21;

// Each name is seven characters wide; the blanks belong to the text.
constexpr CodeName kDiscriminatorNames[] = {
    {0x08, "Q.931  "},
    {0x0C, "CORNET "},
    {0x40, "DKZE   "},
    {0x41, "1TR6   "},
};

// One table for every discriminator; the type octet is compared whole.
constexpr CodeName kMessageTypeNames[] = {
    {0x01, "ALERT"},        {0x02, "CALL_PROC"},    {0x03, "PROGRESS"},
    {0x05, "SETUP"},        {0x07, "CONN"},         {0x0D, "SETUP_ACK"},
    {0x0F, "CONN_ACK"},     {0x20, "USER_INFO"},    {0x21, "SUSP_REJ"},
    {0x22, "RESUME_REJ"},   {0x24, "HOLD_REQ"},     {0x25, "SUSP"},
    {0x26, "RESUME"},       {0x28, "HOLD_ACK"},     {0x30, "HOLD_REJ"},
    {0x75, "STATUS_ENQ"},   {0x7D, "STATUS"},       {0x31, "RETRIEVE_REQ"},
    {0x33, "RETRIEVE_ACK"}, {0x37, "RETRIEVE_REJ"}, {0x2D, "SUSP_ACK"},
    {0x2E, "RESUME_ACK"},   {0x45, "DISC"},         {0x46, "RESTART"},
    {0x4D, "REL"},          {0x4E, "RESTART_ACK"},  {0x5A, "REL_COM"},
    {0x60, "SEGMENT"},      {0x62, "FACILITY"},     {0x64, "REGISTER"},
    {0x6D, "GINFO"},        {0x6E, "NOTIFY"},       {0x79, "CONGESTION_CTRL"},
    {0x7B, "INFO"},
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
  ByteView message = SubView(assembled, kMessageStart, ViewRemaining(assembled, kMessageStart));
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
