/*
 * Finds the layer-3 message in a LAPD frame and works out which side sent it. Both functions read
 * the first address octet and the control octet for themselves and keep no state, so neither
 * depends on the other having run.
 */
#include "decode/lapd_frame.h"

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

enum FrameRole { kRoleCommand, kRoleResponse, kRoleEither };

FrameRole RoleOf(uint8_t control) {
  if ((control & 0x01) == 0) return kRoleCommand;  // I frame
  if ((control & 0x03) == 0x01) return kRoleEither;  // supervisory
  // Clearing the P/F bit lets one case cover both forms: 0x7F and 0x6F are both SABME.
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
  // The shift leaves the SAPI: 0x02 gives 0 and passes, 0xFC gives 63 and is refused. The output
  // view is untouched on false.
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
  // A SABME with address 0x02 is a command with the bit set, so it came from the network; a UA
  // with the same address came from the user.
  bool fromUser = role == kRoleCommand ? !flag : flag;
  return fromUser ? kLapdSenderUser : kLapdSenderNetwork;
}
