#include "calls/lapd_resend.h"

#include "decode/lapd_frame.h"

namespace {

uint32_t DigestOf(ByteView bytes, uint32_t from) {
  uint32_t h = 2166136261u;  // FNV-1a
  uint8_t b;
  for (uint32_t i = from; ReadU8(bytes, i, &b); ++i) h = (h ^ b) * 16777619u;
  return h;
}

}  // namespace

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
    uint32_t digest = DigestOf(frame, 4);
    bool again = l.key == key && l.sequence == sequence && l.length == frame.size && l.digest == digest;
    l.key = key;
    l.sequence = sequence;
    l.length = frame.size;
    l.digest = digest;
    return again;
  }
  return false;  // more links than followed
}
