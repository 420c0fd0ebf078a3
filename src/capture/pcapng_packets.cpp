#include "capture/pcapng_packets.h"

#include <cstdio>
#include <cstring>

#include "capture/capture_file.h"

namespace {

// The LINKTYPE_LINUX_LAPD header: the packet type, eight address bytes of 0
// (we are the user side), protocol 0x0030.

// LINKTYPE_WIRESHARK_UPPER_PDU tags, each a 16-bit type and length
// (big-endian) and the value padded with zeros to four bytes (the length
// counts the padding): the dissector name (tag
// 12), and for the text packets the protocol column (33) and the Info column
// (36, shown by Wireshark 4.2 and later; older ones skip it); then the end of
// the tags (0).
constexpr uint8_t kUpperPduQ931[] = {0x00, 0x0C, 0x00, 0x04, 'q', '9', '3', '1', 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t kUpperPduTextStart[] = {0x00, 0x0C, 0x00, 0x10, 'd', 'a', 't', 'a', '-', 't', 'e', 'x',
                                          't', '-', 'l', 'i', 'n', 'e', 's', 0x00, 0x00, 0x21, 0x00, 0x04,
                                          'V', 'O', 'R', 'N'};
constexpr uint8_t kUpperPduTagInfo = 36;
constexpr uint32_t kInfoTextMax = 200;

// What a packet is: each controller gets one interface for each.
enum ExportStream : uint8_t { kStreamDChannel, kStreamSignalling, kStreamOtherEntries };

struct StreamForm {
  uint32_t linkType;
  const char* name;
};
constexpr StreamForm kStreamForms[] = {
    {kLinkTypeLinuxLapd, "D-channel"}, {kLinkTypeUpperPdu, "signalling"}, {kLinkTypeUpperPdu, "entries"}};

// VORN's text of the entry being written, as UTF-8.
uint8_t entryTextUtf8[kPcapngCommentMax];
uint8_t textPacketTags[sizeof kUpperPduTextStart + 4 + kInfoTextMax + 4 + 4];

// The tags of a text packet: its Info column is the first line of the text
// (cut at a character boundary).
ByteView TextPacketTags(ByteView text) {
  uint32_t n = sizeof kUpperPduTextStart;
  std::memcpy(textPacketTags, kUpperPduTextStart, n);
  uint32_t info = 0;
  while (info < text.size && info < kInfoTextMax && text.data[info] != '\n') ++info;
  while (info > 0 && info < text.size && (text.data[info] & 0xC0) == 0x80) --info;
  if (info) {
    uint32_t padded = (info + 3) / 4 * 4;
    const uint8_t tag[] = {0x00, kUpperPduTagInfo, 0x00, static_cast<uint8_t>(padded)};
    std::memcpy(textPacketTags + n, tag, 4);
    std::memcpy(textPacketTags + n + 4, text.data, info);
    std::memset(textPacketTags + n + 4 + info, 0, padded - info);
    n += 4 + padded;
  }
  std::memset(textPacketTags + n, 0, 4);
  return MakeByteView(textPacketTags, n + 4);
}

// The interface of a controller and stream, added at its first packet.
int InterfaceFor(PcapngPackets& e, uint32_t controller, ExportStream stream) {
  for (uint32_t i = 0; i < e.interfaces; ++i)
    if (e.interface[i].controller == controller && e.interface[i].stream == stream) return e.interface[i].number;
  if (e.interfaces >= kPcapngInterfacesMax) return -1;
  char name[48];
  snprintf(name, sizeof name, "Ctrl %u %s", controller, kStreamForms[stream].name);
  int number = PcapngAddInterface(kStreamForms[stream].linkType, name);
  if (number < 0) return -1;
  e.interface[e.interfaces++] = PcapngInterfaceKey{controller, static_cast<uint8_t>(stream), number};
  return number;
}

// The entry's text as the trace shows it, without the newlines that end it, in
// UTF-8: the adapter's bytes above 0x7F are read as Latin-1, and control
// characters other than tab and newline show as '.'. A character that would
// not fit whole is left out with everything after it.
ByteView EntryTextUtf8(ByteView vornText) {
  uint32_t length = vornText.size;
  while (length && vornText.data[length - 1] == '\n') --length;
  uint32_t n = 0;
  for (uint32_t i = 0; i < length; ++i) {
    uint8_t c = vornText.data[i];
    if (c < 0x80) {
      if (n + 1 > sizeof entryTextUtf8) break;
      entryTextUtf8[n++] = (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F ? '.' : c;
    } else {
      if (n + 2 > sizeof entryTextUtf8) break;
      entryTextUtf8[n++] = static_cast<uint8_t>(0xC0 | c >> 6);
      entryTextUtf8[n++] = static_cast<uint8_t>(0x80 | (c & 0x3F));
    }
  }
  return MakeByteView(entryTextUtf8, n);
}

uint32_t DirectionFlags(WalkedDirection direction) {
  if (direction == kDirectionSent) return kPacketOutbound;
  if (direction == kDirectionReceived) return kPacketInbound;
  return 0;
}

}  // namespace

int PcapngWriteTraceItem(PcapngPackets& e, const WalkedItem& item, ByteView vornText) {
  // A gap in the trace is shown even where the other entries are left out.
  if (item.kind == kWalkedEntry && !e.otherEntries && !CaptureNoteIsGap(item.captureNote)) return 0;
  ByteView text = EntryTextUtf8(vornText);
  ExportStream stream = item.kind == kWalkedFrame     ? kStreamDChannel
                        : item.kind == kWalkedMessage ? kStreamSignalling
                                                      : kStreamOtherEntries;
  int number = InterfaceFor(e, item.controller, stream);  if (number < 0) {
    if (PcapngError()) return 1;
    e.tableFull = true;
    e.notWritten += 1;
    return 0;
  }
  ByteView comment = e.comments ? text : ByteView{};
  int status;
  if (item.kind == kWalkedFrame) {
    uint8_t header[kLinuxLapdHeaderSize] = {};
    header[1] = static_cast<uint8_t>(item.direction == kDirectionSent ? kLinuxLapdSentByUs : kLinuxLapdToUs);
    header[15] = 0x30;
    status = PcapngWritePacket(static_cast<uint32_t>(number), item.captureNanoseconds,
                               MakeByteView(header, kLinuxLapdHeaderSize), item.bytes,
                               kLinuxLapdHeaderSize + item.announcedLength, DirectionFlags(item.direction), comment);
  } else if (item.kind == kWalkedMessage) {
    status = PcapngWritePacket(static_cast<uint32_t>(number), item.captureNanoseconds,
                               MakeByteView(kUpperPduQ931, sizeof kUpperPduQ931), item.bytes,
                               static_cast<uint32_t>(sizeof kUpperPduQ931) + item.announcedLength,
                               DirectionFlags(item.direction), comment);
  } else {
    ByteView tags = TextPacketTags(text);
    status = PcapngWritePacket(static_cast<uint32_t>(number), item.captureNanoseconds, tags, text,
                               tags.size + text.size, 0, comment);
    e.otherEntriesWritten += 1;
  }
  if (status) return 1;
  e.packets += 1;
  return 0;
}
