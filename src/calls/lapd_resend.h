// I frames sent again: a LAPD sender whose I frame was not acknowledged
// within T200 sends it once more with the same N(S) (Q.921 5.6). The copy
// carries the message already seen and is not followed a second time.
#pragma once

#include <cstdint>

#include "common/byte_view.h"

constexpr uint32_t kLapdResendCompared = 24;  // bytes after the control field compared with the last frame's

struct LapdLastIFrame {
  uint64_t key = 0;  // controller, SAPI, TEI and sender; 0: the slot is free
  uint32_t length = 0;
  uint8_t sequence = 0;  // N(S)
  uint8_t head[kLapdResendCompared] = {};
};

constexpr uint32_t kLapdLinksFollowed = 256;  // a power of two

struct LapdResends {
  LapdLastIFrame last[kLapdLinksFollowed];
};

void ResetLapdResends(LapdResends& r);

// Whether the frame (from its address field on) is an I frame that repeats
// the last I frame of the same sender on the same data link: the same N(S)
// and the same length and first bytes after the control field. Every other
// I frame becomes that link's last; a SABME forgets the link's frames.
bool IsResentIFrame(LapdResends& r, uint32_t controller, ByteView frame);
