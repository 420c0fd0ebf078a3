// A trace of six calls on two controllers, for the ladder and the report:
// on controller 1 a normal call, a busy one and one never answered (with a
// pause of eight seconds while it rings); on controller 2 one with overlap
// sending, one with an advice-of-charge facility, and one still ringing at
// the end. The capture times follow the entries' time stamps.
#pragma once

#include <string>
#include <vector>

#include "support/decode_test_support.h"

namespace decodetest {

struct SixCallsMessage {
  uint32_t controller;
  bool sent;          // by the adapter
  uint32_t time;      // milliseconds
  const char* hex;    // the layer-3 message
};

inline const std::vector<SixCallsMessage>& SixCallsMessages() {
  static const std::vector<SixCallsMessage> messages = {
      // normal: CR 01 out
      {1, true, 1000, "08 01 01 05 04 02 88 90 18 01 89 6c 06 00 80 34 39 33 35 70 08 80 35 35 35 31 32 33 34"},
      {1, false, 1100, "08 01 81 02 18 01 89"},
      {1, false, 1300, "08 01 81 01"},
      {1, false, 2000, "08 01 81 07"},
      {1, true, 2050, "08 01 01 0f"},
      // busy: CR 02 out
      {1, true, 2500, "08 01 02 05 04 02 88 90 18 01 83 70 05 80 37 37 37 37"},
      {1, false, 2600, "08 01 82 45 08 02 82 91"},
      {1, true, 2700, "08 01 02 4d"},
      {1, false, 2800, "08 01 82 5a"},
      {1, true, 4000, "08 01 01 45 08 02 80 90"},
      {1, false, 4100, "08 01 81 4d"},
      {1, true, 4200, "08 01 01 5a"},
      // overlap sending: CR 05 out on controller 2
      {2, true, 5000, "08 01 05 05 04 02 88 90 18 01 83 70 03 80 30 33"},
      {2, false, 5100, "08 01 85 0d 18 01 8a"},
      {2, true, 5200, "08 01 05 7b 70 02 80 31"},
      {2, true, 5300, "08 01 05 7b 70 05 80 32 33 34 35"},
      {2, false, 5400, "08 01 85 02"},
      {2, false, 5600, "08 01 85 07"},
      // never answered: CR 03 in, rings for eight seconds
      {1, false, 6000, "08 01 03 05 04 02 88 90 18 01 89 6c 04 00 80 33 33 70 02 80 31"},
      {1, true, 6100, "08 01 83 01 18 01 89"},
      {2, true, 7000, "08 01 05 45 08 02 80 90"},
      {2, false, 7100, "08 01 85 4d"},
      {2, true, 7200, "08 01 05 5a"},
      // advice of charge: CR 06 out on controller 2
      {2, true, 8000, "08 01 06 05 04 02 88 90 18 01 83 70 04 80 39 39 39"},
      {2, false, 8200, "08 01 86 07 18 01 89"},
      {2, false, 9000, "08 01 86 62 1c 09 91 a1 06 02 01 01 02 01 22"},
      {2, true, 9500, "08 01 06 45 08 02 80 90"},
      {2, false, 9600, "08 01 86 4d"},
      {2, true, 9700, "08 01 06 5a"},
      {1, false, 14100, "08 01 03 45 08 02 82 93"},
      {1, true, 14200, "08 01 83 4d"},
      {1, false, 14300, "08 01 03 5a"},
      // still ringing at the end: CR 07 in on controller 2
      {2, false, 15000, "08 01 07 05 04 02 88 90 18 01 89 70 02 80 32"},
      {2, true, 15100, "08 01 87 01"},
  };
  return messages;
}

// What the ladder and the report must show of each call, in the order of
// the calls' first messages.
struct SixCallsCall {
  const char* key;     // CTRL:CR:DIR
  const char* result;  // ok, FAILED, open
  int messages;
};

inline const std::vector<SixCallsCall>& SixCallsCalls() {
  static const std::vector<SixCallsCall> calls = {
      {"1:01:out", "ok", 8},     {"1:02:out", "FAILED", 4}, {"2:05:out", "ok", 9},
      {"1:03:in", "FAILED", 5},  {"2:06:out", "ok", 6},     {"2:07:in", "open", 2},
  };
  return calls;
}

// The capture: each message in one signalling entry, recorded at its time.
inline Bytes SixCallsCapture() {
  Bytes file = CaptureHeader();
  for (const SixCallsMessage& m : SixCallsMessages()) {
    Bytes message = Hex(m.hex);
    Bytes body = U16(m.sent ? 32 : 16) + U16(0) + message;
    Bytes entry = Entry(kRecordSignallingPart, 2, U16(1) + U16(static_cast<uint32_t>(body.size())) + body, m.time);
    uint32_t length = static_cast<uint32_t>(entry.size() + 4);
    uint32_t seconds = 1800000000u + m.time / 1000u;
    file += U32(seconds) + U32(m.time % 1000u * 1000u) + U32(length) + U32(length) + U16(m.controller) + U16(0) + entry;
  }
  return file;
}

}  // namespace decodetest
