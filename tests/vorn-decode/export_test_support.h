// Capture files for the export and summary tests: trace entries built from
// hex, written with the program's own capture writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "capture/capture_file.h"
#include "support/hex_bytes.h"
#include "support/run_process.h"
#include "support/trace_entry_bytes.h"

namespace exporttest {

using Bytes = std::vector<uint8_t>;

inline Bytes Hex(const std::string& hex) { return HexToBytes(hex); }

inline void PutU16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}


// A D-channel frame: type 3 sent by the adapter, type 4 received.
inline Bytes Frame(uint32_t timeStamp, bool sent, const Bytes& frame) {
  Bytes body;
  PutU16(body, static_cast<uint32_t>(frame.size()));
  body.insert(body.end(), frame.begin(), frame.end());
  return UnpaddedEntry(sent ? 3 : 4, 0, body, timeStamp);
}

// One signalling part (type 21) with its code word, part kind and bytes.
inline Bytes Part(uint32_t timeStamp, uint16_t codeWord, uint16_t kind, const Bytes& bytes) {
  Bytes body;
  PutU16(body, kind);
  PutU16(body, static_cast<uint32_t>(bytes.size()));
  body.insert(body.end(), bytes.begin(), bytes.end());
  return UnpaddedEntry(static_cast<uint8_t>(codeWord), static_cast<uint8_t>(codeWord >> 8), body, timeStamp);
}

// The assembled record of a message: its kind (16 received, 32 sent), an
// ignored word, the message.
inline Bytes Assembled(uint16_t kind, const Bytes& message) {
  Bytes a;
  PutU16(a, kind);
  PutU16(a, 0);
  a.insert(a.end(), message.begin(), message.end());
  return a;
}

struct Record {
  uint32_t controller;
  uint32_t seconds;
  uint32_t microseconds;
  Bytes entry;
};

inline bool WriteCapture(const std::string& path, const std::vector<Record>& records) {
  if (CaptureOpen(path.c_str()) != 0) return false;
  for (const Record& r : records)
    if (CaptureWriteEntryAt(r.controller, MakeByteView(r.entry.data(), static_cast<uint32_t>(r.entry.size())),
                            r.seconds, r.microseconds) != 0)
      return false;
  return CaptureClose() == 0;
}

// A signalling exchange as an adapter traces it: each message as the
// D-channel I-frame that carried it and as the reassembled signalling
// message (in two parts when `split`).
struct Trace {
  std::vector<Record> records;
  uint32_t controller = 1;
  uint32_t baseSeconds = 1700000000;
  uint8_t sendSequence = 0;
  uint8_t receiveSequence = 0;

  void Message(uint32_t ms, bool sent, const std::string& messageHex, bool withFrame = true, bool split = false) {
    Bytes message = Hex(messageHex);
    uint32_t seconds = baseSeconds + ms / 1000;
    uint32_t micro = (ms % 1000) * 1000;
    if (withFrame) {
      // SAPI 0, TEI 64; commands from the user side have C/R 0, from the network C/R 1.
      Bytes frame = {static_cast<uint8_t>(sent ? 0x00 : 0x02), 0x81,
                     static_cast<uint8_t>((sent ? sendSequence : receiveSequence) << 1),
                     static_cast<uint8_t>((sent ? receiveSequence : sendSequence) << 1)};
      (sent ? sendSequence : receiveSequence) += 1;
      frame.insert(frame.end(), message.begin(), message.end());
      records.push_back({controller, seconds, micro, Frame(ms, sent, frame)});
    }
    Bytes assembled = Assembled(sent ? 32 : 16, message);
    if (!split) {
      records.push_back({controller, seconds, micro, Part(ms, SigPartWord(0x00), 1, assembled)});
      return;
    }
    size_t half = assembled.size() / 2;
    records.push_back({controller, seconds, micro,
                       Part(ms, SigPartWord(0x02), 0, Bytes(assembled.begin(), assembled.begin() + half))});
    records.push_back(
        {controller, seconds, micro, Part(ms, SigPartWord(0x03), 1, Bytes(assembled.begin() + half, assembled.end()))});
  }
};

}  // namespace exporttest
