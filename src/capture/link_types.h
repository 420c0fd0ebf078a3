// The capture link types VORN writes and reads (LINKTYPE_ values of the pcap
// and pcapng formats).
#pragma once

#include <cstdint>

constexpr uint32_t kLinkTypeTraceEntries = 147;  // LINKTYPE_USER0: VORN's trace entries
constexpr uint32_t kLinkTypeLinuxLapd = 177;     // LAPD with the Linux cooked header
constexpr uint32_t kLinkTypeLapd = 203;          // LAPD from the address field on
constexpr uint32_t kLinkTypeUpperPdu = 252;      // Wireshark's exported PDUs

// LINKTYPE_LINUX_LAPD's 16-byte header (big-endian): packet type, address
// type, address length, eight address bytes, protocol.
constexpr uint32_t kLinuxLapdHeaderSize = 16;
constexpr uint16_t kLinuxLapdSentByUs = 4;  // packet type of a frame this side sent
constexpr uint16_t kLinuxLapdToUs = 0;

// LINKTYPE_WIRESHARK_UPPER_PDU: tags of a 16-bit type and length (big-endian)
// and the value padded to four bytes, ended by tag 0; the PDU follows.
constexpr uint16_t kUpperPduTagEnd = 0;
constexpr uint16_t kUpperPduTagDissector = 12;

// The direction bits of pcapng's epb_flags.
constexpr uint32_t kPacketDirectionMask = 3;
constexpr uint32_t kPacketInbound = 1;
constexpr uint32_t kPacketOutbound = 2;
