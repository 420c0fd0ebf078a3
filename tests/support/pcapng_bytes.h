// pcapng blocks built field by field, in either byte order, for the tests of
// vorn-decode's reading.
#pragma once

#include <cstdint>
#include <string>

#include "support/decode_test_support.h"

namespace decodetest {

class Pcapng {
 public:
  explicit Pcapng(bool bigEndian) : big_(bigEndian) {}

  Bytes W16(uint32_t v) const { return big_ ? U16BE(v) : U16(v); }
  Bytes W32(uint32_t v) const { return big_ ? U32BE(v) : U32(v); }

  // One option: code, length, value padded to four bytes.
  Bytes Option(uint16_t code, const Bytes& value) const {
    return W16(code) + W16(static_cast<uint32_t>(value.size())) + Padded(value);
  }

  // A block of the type around the body (padded), its length at both ends.
  Bytes Block(uint32_t type, const Bytes& body) const {
    Bytes padded = Padded(body);
    uint32_t length = static_cast<uint32_t>(padded.size() + 12);
    return W32(type) + W32(length) + padded + W32(length);
  }

  Bytes Section(const Bytes& options = "") const {
    Bytes body = W32(0x1A2B3C4Du) + W16(1) + W16(0) + W32(0xFFFFFFFFu) + W32(0xFFFFFFFFu);
    if (!options.empty()) body += options + W32(0);
    return Block(0x0A0D0D0Au, body);
  }

  Bytes Interface(uint32_t linkType, const Bytes& options = "") const {
    Bytes body = W16(linkType) + W16(0) + W32(65535);
    if (!options.empty()) body += options + W32(0);
    return Block(1, body);
  }

  Bytes Enhanced(uint32_t interface, uint64_t stamp, const Bytes& data, const Bytes& options = "") const {
    Bytes body = W32(interface) + W32(static_cast<uint32_t>(stamp >> 32)) + W32(static_cast<uint32_t>(stamp)) +
                 W32(static_cast<uint32_t>(data.size())) + W32(static_cast<uint32_t>(data.size())) + Padded(data);
    if (!options.empty()) body += options + W32(0);
    return Block(6, body);
  }

  Bytes Simple(const Bytes& data) const { return Block(3, W32(static_cast<uint32_t>(data.size())) + data); }

  // The obsolete packet block: 16-bit interface and drop count.
  Bytes Old(uint32_t interface, uint64_t stamp, const Bytes& data) const {
    return Block(2, W16(interface) + W16(0) + W32(static_cast<uint32_t>(stamp >> 32)) +
                        W32(static_cast<uint32_t>(stamp)) + W32(static_cast<uint32_t>(data.size())) +
                        W32(static_cast<uint32_t>(data.size())) + data);
  }

  static Bytes Padded(const Bytes& b) { return b + Bytes((4 - b.size() % 4) % 4, '\0'); }

 private:
  bool big_;
};

}  // namespace decodetest
