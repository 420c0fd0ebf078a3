/*
 * Reads LAPD frames from their raw octets: two address octets, then a control field of one or two
 * octets. The low bits of the first control octet tell the frame kind, and with it where the
 * control field ends and where the poll/final bit sits. One function cuts out the layer-3 message,
 * one derives the sending side from the C/R bit, and one writes the frame out as named fields.
 * They share the constants below but no state, so they can be called in any order.
 */
#include "decode/lapd_frame.h"

#include "common/field_out.h"
#include "common/text_out.h"

namespace {

constexpr uint32_t kLapdAddress1 = 0;  // SAPI in bits 2-7, C/R in bit 1
constexpr uint32_t kLapdControl = 2;
constexpr uint8_t kLapdCommandResponse = 0x02;
constexpr uint8_t kLapdPollFinal = 0x10;  // in the one-octet control field

// Unnumbered frames by their control octet without the P/F bit.
constexpr uint8_t kLapdUi = 0x03;
constexpr uint8_t kLapdSabme = 0x6F;
constexpr uint8_t kLapdDisc = 0x43;
constexpr uint8_t kLapdUa = 0x63;
constexpr uint8_t kLapdDm = 0x0F;
constexpr uint8_t kLapdFrmr = 0x87;

// What the control octet alone tells about command or response, before the C/R bit is considered.
enum FrameRole { kRoleCommand, kRoleResponse, kRoleEither };

FrameRole RoleOf(uint8_t control) {
  if ((control & 0x01) == 0) return kRoleCommand;  // I frame
  // RR, RNR and REJ exist both as commands and as responses, so the control octet can't settle the
  // role.
  if ((control & 0x03) == 0x01) return kRoleEither;  // supervisory
  // Clearing the P/F bit lets one constant match both forms: SABME with P set is 0x7F and becomes
  // 0x6F.
  switch (control & ~kLapdPollFinal & 0xFF) {
    case kLapdUi:
    case kLapdSabme:
    case kLapdDisc: return kRoleCommand;
    case kLapdUa:
    case kLapdDm:
    case kLapdFrmr: return kRoleResponse;
    default: return kRoleEither;  // XID and unknown ones
  }
}

}  // namespace

bool LapdFrameMessage(ByteView frame, ByteView* message) {
  uint8_t address, control;
  // The upper six bits of the first address octet are the SAPI; anything but 0 is refused.
  // *message is left untouched whenever the result is false.
  if (!ReadU8(frame, kLapdAddress1, &address) || !ReadU8(frame, kLapdControl, &control) || (address >> 2) != 0)
    return false;
  if ((control & 0x01) == 0) {
    *message = SubView(frame, kLapdControl + 2, frame.size);
    return true;
  }
  if ((control & ~kLapdPollFinal & 0xFF) == kLapdUi) {
    *message = SubView(frame, kLapdControl + 1, frame.size);
    return true;
  }
  return false;
}

LapdSender LapdSenderOf(ByteView frame) {
  uint8_t address, control;
  if (!ReadU8(frame, kLapdAddress1, &address) || !ReadU8(frame, kLapdControl, &control)) return kLapdSenderUnknown;
  FrameRole role = RoleOf(control);
  if (role == kRoleEither) return kLapdSenderUnknown;
  bool flag = (address & kLapdCommandResponse) != 0;
  // A UA of 0x73 with first address octet 0x02 is a response with the flag set, hence from the
  // user; a SABME with the same address octet is a command and comes from the network.
  bool fromUser = role == kRoleCommand ? !flag : flag;
  return fromUser ? kLapdSenderUser : kLapdSenderNetwork;
}

namespace {

constexpr FieldName kDirection = {"Direction", "lapd.direction", kFormDecimal};
constexpr FieldName kAddress = {"Address Field", "lapd.address", kFormHex16};
constexpr FieldName kSapi = {"SAPI", "lapd.sapi", kFormDecimal};
constexpr FieldName kCr = {"C/R", "lapd.cr", kFormDecimal};
constexpr FieldName kEa1 = {"EA1", "lapd.ea1", kFormDecimal};
constexpr FieldName kTei = {"TEI", "lapd.tei", kFormDecimal};
constexpr FieldName kEa2 = {"EA2", "lapd.ea2", kFormDecimal};
constexpr FieldName kControl16 = {"Control field", "lapd.control", kFormHex16};
constexpr FieldName kNr = {"N(R)", "lapd.control.n_r", kFormDecimal};
constexpr FieldName kNs = {"N(S)", "lapd.control.n_s", kFormDecimal};
constexpr FieldName kPoll = {"Poll", "lapd.control.p", kFormBoolean};
constexpr FieldName kFinal = {"Final", "lapd.control.f", kFormBoolean};
constexpr FieldName kSupervisory = {"Supervisory frame type", "lapd.control.s_ftype", kFormHex16};
constexpr FieldName kCommand = {"Command", "lapd.control.u_modifier_cmd", kFormHex8};
constexpr FieldName kResponse = {"Response", "lapd.control.u_modifier_resp", kFormHex8};
constexpr FieldName kFrameType16 = {"Frame type", "lapd.control.ftype", kFormHex16};
constexpr FieldName kFrameType8 = {"Frame type", "lapd.control.ftype", kFormHex8};

const char* SupervisoryName(uint8_t control) {
  // Two bits have four values, so the default stands for exactly 0x0C.
  switch (control & 0x0C) {
    case 0x00: return "RR";
    case 0x04: return "RNR";
    case 0x08: return "REJ";
    default: return "SREJ";
  }
}

const char* SupervisoryText(uint8_t control) {
  switch (control & 0x0C) {
    case 0x00: return "Receiver ready";
    case 0x04: return "Receiver not ready";
    case 0x08: return "Reject";
    default: return "Selective reject";
  }
}

// The modifier bits of an unnumbered frame, as Wireshark numbers them (the
// control octet's bits 0xEC moved down by two).
const char* UnnumberedName(uint8_t control, bool response) {
  switch (control & ~kLapdPollFinal & 0xFF) {
    case kLapdUi: return "UI";
    case kLapdSabme: return "SABME";
    case kLapdDisc: return "DISC";
    case kLapdUa: return "UA";
    case kLapdDm: return "DM";
    case kLapdFrmr: return "FRMR";
    case 0xAF: return "XID";
    default: return response ? "Unknown response" : "Unknown command";
  }
}

}  // namespace

// Writes the direction first, so even an empty frame yields that field. When an octet is missing,
// the fields already written stay, a truncation mark follows and the function stops.
void LapdFields(const FieldOut& out, ByteView frame, bool sent) {
  uint8_t a1, a2, c1;
  FieldCode(out, kDirection, sent ? 0 : 1, sent ? "Sent" : "Received");
  if (!ReadU8(frame, 0, &a1) || !ReadU8(frame, 1, &a2)) {
    FieldTruncated(out);
    return;
  }
  // Octets 0x00 and 0x81 give the address 0x0081: SAPI 0, TEI 64, EA1 0 and EA2 1.
  FieldCode(out, kAddress, static_cast<uint32_t>(a1) << 8 | a2, nullptr);
  FieldOut address = FieldsNested(out, 2);
  FieldCode(address, kSapi, a1 >> 2, nullptr);
  FieldCode(address, kCr, a1 >> 1 & 1, nullptr);
  FieldCode(address, kEa1, a1 & 1, nullptr);
  FieldCode(address, kTei, a2 >> 1, nullptr);
  FieldCode(address, kEa2, a2 & 1, nullptr);
  if (!ReadU8(frame, kLapdControl, &c1)) {
    FieldTruncated(out);
    return;
  }
  // A response: from this side with C/R 1, from the other with C/R 0.
  bool cr = (a1 & kLapdCommandResponse) != 0;
  bool response = sent ? cr : !cr;
  FieldOut parts = FieldsNested(out, 2);
  char text[64];
  // One byte less than the array is offered, which leaves room for the terminating zero stored at
  // text[line.length].
  TextBuilder line(text, sizeof text - 1);
  if ((c1 & 0x03) != 0x03) {  // I and S frames: two control octets
    uint8_t c2;
    if (!ReadU8(frame, kLapdControl + 1, &c2)) {
      FieldTruncated(out);
      return;
    }
    bool information = (c1 & 0x01) == 0;
    // With two control octets the P/F bit is bit 0 of the second, not 0x10 of the first.
    bool pf = (c2 & 0x01) != 0;
    if (information) {
      TextPuts(line, pf ? "I P" : "I");  // an I frame is a command
    } else {
      TextPuts(line, pf ? (response ? "S F" : "S P") : "S");
      TextPuts(line, ", func=");
      TextPuts(line, SupervisoryName(c1));
    }
    TextPuts(line, ", N(R)=");
    TextUnsigned(line, c2 >> 1);
    if (information) {
      TextPuts(line, ", N(S)=");
      TextUnsigned(line, c1 >> 1);
    }
    text[line.length] = 0;
    // The first octet is the low byte. Octets 0x0A and 0x0D give 0x0D0A with the text "I P,
    // N(R)=6, N(S)=5".
    FieldCode(out, kControl16, static_cast<uint32_t>(c2) << 8 | c1, text);
    FieldCode(parts, kNr, c2 >> 1, nullptr);
    if (information) FieldCode(parts, kNs, c1 >> 1, nullptr);
    if (pf) FieldFlag(parts, response && !information ? kFinal : kPoll, true, "Set", "Not set");
    if (!information) FieldCode(parts, kSupervisory, (c1 & 0x0C) >> 2, SupervisoryText(c1));
    FieldCode(parts, kFrameType16, information ? 0 : 1, information ? "Information frame" : "Supervisory frame");
    return;
  }
  bool pf = (c1 & kLapdPollFinal) != 0;
  TextPuts(line, pf ? (response ? "U F" : "U P") : "U");
  TextPuts(line, ", func=");
  const char* name = UnnumberedName(c1, response);
  TextPuts(line, name);
  text[line.length] = 0;
  // The single octet goes out under the 16-bit field too, with a high byte of 0.
  FieldCode(out, kControl16, c1, text);
  if (pf) FieldFlag(parts, response ? kFinal : kPoll, true, "Set", "Not set");
  // SABME with P set: 0x7F & 0xEC is 0x6C, moved down by two gives 0x1B. The mask drops the P/F
  // bit, so the value is the same with P clear.
  FieldCode(parts, response ? kResponse : kCommand, (c1 & 0xEC) >> 2, name);
  FieldCode(parts, kFrameType8, 3, "Unnumbered frame");
}
