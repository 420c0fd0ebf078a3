#include "calls/lapd_resend.h"

#include "decode/lapd_frame.h"

void ResetLapdResends(LapdResends& r) {
  for (LapdLastIFrame& l : r.last) l = LapdLastIFrame{};
}

bool IsResentIFrame(LapdResends& r, uint32_t controller, ByteView frame) {
  uint8_t address1, address2, control;
  if (!ReadU8(frame, 0, &address1) || !ReadU8(frame, 1, &address2) || !ReadU8(frame, 2, &control) ||
      (control & 0x01) != 0)
    return false;
  LapdSender sender = LapdSenderOf(frame);
  uint64_t key = static_cast<uint64_t>(controller) << 24 | static_cast<uint64_t>(address1 >> 2) << 16 |
                 static_cast<uint64_t>(address2 >> 1) << 8 | static_cast<uint64_t>(sender) << 1 | 1u;
  uint32_t at = static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & (kLapdLinksFollowed - 1);
  for (uint32_t probe = 0; probe < kLapdLinksFollowed; ++probe, at = (at + 1) & (kLapdLinksFollowed - 1)) {
    LapdLastIFrame& l = r.last[at];
    if (l.key != 0 && l.key != key) continue;
    uint8_t sequence = control >> 1;
    uint8_t head[kLapdResendCompared] = {};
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
