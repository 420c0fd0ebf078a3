#include "calls/lapd_resend.h"

#include "decode/lapd_frame.h"

void ResetLapdResends(LapdResends& r) {
  for (LapdLastIFrame& l : r.last) l = LapdLastIFrame{};
}

namespace {

constexpr uint8_t kSabme = 0x6F;  // without the P bit

// The shifts drop the EA bits and the C/R bit, so commands and responses of a link share SAPI and
// TEI here. The lowest bit is set in every key, which keeps it from being 0, the mark of a free
// slot.
uint64_t KeyOf(uint32_t controller, uint8_t address1, uint8_t address2, LapdSender sender) {
  return static_cast<uint64_t>(controller) << 24 | static_cast<uint64_t>(address1 >> 2) << 16 |
         static_cast<uint64_t>(address2 >> 1) << 8 | static_cast<uint64_t>(sender) << 1 | 1u;
}

uint32_t FirstSlot(uint64_t key) {
  return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & (kLapdLinksFollowed - 1);
}

// A link set up anew numbers its I frames from 0 again: what either side
// sent before is no frame to repeat.
void ForgetLink(LapdResends& r, uint32_t controller, uint8_t address1, uint8_t address2) {
  const LapdSender senders[] = {kLapdSenderUser, kLapdSenderNetwork, kLapdSenderUnknown};
  for (LapdSender sender : senders) {
    uint64_t key = KeyOf(controller, address1, address2, sender);
    uint32_t at = FirstSlot(key);
    for (uint32_t probe = 0; probe < kLapdLinksFollowed; ++probe, at = (at + 1) & (kLapdLinksFollowed - 1)) {
      LapdLastIFrame& l = r.last[at];
      if (l.key == 0) break;
      if (l.key != key) continue;
      l.sequence = 0xFF;  // no N(S): the slot stays, so that the probe chain holds
      break;
    }
  }
}

}  // namespace

bool IsResentIFrame(LapdResends& r, uint32_t controller, ByteView frame) {
  uint8_t address1, address2, control;
  if (!ReadU8(frame, 0, &address1) || !ReadU8(frame, 1, &address2) || !ReadU8(frame, 2, &control)) return false;
  if ((control & 0x01) != 0) {
    // The mask drops the P bit: 0x7F and 0x6F both match.
    if ((control & 0xEF) == kSabme) ForgetLink(r, controller, address1, address2);
    return false;
  }
  uint64_t key = KeyOf(controller, address1, address2, LapdSenderOf(frame));
  uint32_t at = FirstSlot(key);
  for (uint32_t probe = 0; probe < kLapdLinksFollowed; ++probe, at = (at + 1) & (kLapdLinksFollowed - 1)) {
    LapdLastIFrame& l = r.last[at];
    if (l.key != 0 && l.key != key) continue;
    // N(S) is the upper seven bits: control 0x0A gives 5, and no value reaches the 0xFF of a
    // forgotten link.
    uint8_t sequence = control >> 1;
    uint8_t head[kLapdResendCompared] = {};
    // Starts at byte 4: byte 3 holds N(R) and the P bit, which may differ in a copy.
    uint32_t n = CopyBytes(frame, 4, head, kLapdResendCompared);
    bool again = l.key == key && l.sequence == sequence && l.length == frame.size;
    for (uint32_t i = 0; i < n && again; ++i) again = head[i] == l.head[i];
    l.key = key;
    l.sequence = sequence;
    l.length = frame.size;
    for (uint32_t i = 0; i < kLapdResendCompared; ++i) l.head[i] = head[i];
    return again;
  }
  return false;  // more links than followed
}
