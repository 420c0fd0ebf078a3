// Helpers for the signalling decoder tests: messages written as hex, decoded
// into a TextOut, and expected text written with '|' for each element line.
#pragma once

#include "support/hex_bytes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/text_out.h"
#include "q931/q931_decoder.h"

namespace q931test {

inline std::vector<uint8_t> Bytes(const std::string& hex) { return HexToBytes(hex); }

// The assembled record of a received signalling message: kind 16, an ignored
// word, then the message.
inline std::vector<uint8_t> Assembled(const std::string& messageHex) {
  std::vector<uint8_t> record = {0x10, 0x00, 0x00, 0x00};
  std::vector<uint8_t> message = Bytes(messageHex);
  record.insert(record.end(), message.begin(), message.end());
  return record;
}

// Decodes bytes that sit at the very end of a heap block of their own size,
// so that any read past them is caught by the address sanitizer.
inline std::string DecodeExact(const std::vector<uint8_t>& assembled) {
  static TextOut out;
  out.file = nullptr;
  TextClear(out);
  std::unique_ptr<uint8_t[]> copy(new uint8_t[assembled.size() ? assembled.size() : 1]);
  for (size_t i = 0; i < assembled.size(); ++i) copy[i] = assembled[i];
  DecodeQ931Message(out, MakeByteView(copy.get(), static_cast<uint32_t>(assembled.size())));
  return std::string(out.buffer, out.length);
}

inline std::string Decode(const std::string& messageHex) { return DecodeExact(Assembled(messageHex)); }

// Expected text: 21 blanks before the header, and each '|' stands for the
// newline and 28 blanks that begin an element line.
inline std::string Expand(const std::string& text) {
  std::string result(21, ' ');
  for (char c : text) {
    if (c == '|')
      result += "\n" + std::string(28, ' ');
    else
      result += c;
  }
  return result;
}

struct Case {
  const char* what;
  const char* message;   // message bytes in hex, from the discriminator on
  const char* expected;  // text after the 21 blanks, '|' for element lines
};

}  // namespace q931test
