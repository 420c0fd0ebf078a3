#include "pcapng_export.h"

#include <cstdio>
#include <cstring>

#include "capture_walk.h"
#include "decode_options.h"
#include "common/text_out.h"
#include "decode/trace_entry.h"
#include "output/output_file.h"
#include "pcapng_writer.h"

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

struct InterfaceKey {
  uint32_t controller;
  ExportStream stream;
  int number;
};

struct Export {
  PcapngExportOptions options;
  InterfaceKey interface[kPcapngInterfacesMax];
  uint32_t interfaces = 0;
  bool tableFull = false;
  uint64_t packets = 0;
  uint64_t notWritten = 0;    // items beyond the interface table
  uint64_t otherEntries = 0;  // written with --all
};

Export exportState;

// VORN's text of the entry being exported, and the same as UTF-8.
TextOut entryText;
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
int InterfaceFor(Export& e, uint32_t controller, ExportStream stream) {
  for (uint32_t i = 0; i < e.interfaces; ++i)
    if (e.interface[i].controller == controller && e.interface[i].stream == stream) return e.interface[i].number;
  if (e.interfaces >= kPcapngInterfacesMax) return -1;
  char name[48];
  snprintf(name, sizeof name, "Ctrl %u %s", controller, kStreamForms[stream].name);
  int number = PcapngAddInterface(kStreamForms[stream].linkType, name);
  if (number < 0) return -1;
  e.interface[e.interfaces++] = InterfaceKey{controller, stream, number};
  return number;
}

// The entry's text as the trace shows it, without the newlines that end it, in
// UTF-8: the adapter's bytes above 0x7F are read as Latin-1, and control
// characters other than tab and newline show as '.'. A character that would
// not fit whole is left out with everything after it.
ByteView EntryTextUtf8(const WalkedItem& item) {
  TextClear(entryText);
  PrintTraceEntryAs(entryText, item.controller, item.entry);
  uint32_t length = entryText.length;
  while (length && entryText.buffer[length - 1] == '\n') --length;
  uint32_t n = 0;
  for (uint32_t i = 0; i < length; ++i) {
    uint8_t c = static_cast<uint8_t>(entryText.buffer[i]);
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

int ExportItem(const WalkedItem& item, void* context) {
  Export& e = *static_cast<Export*>(context);
  // The decoder sees every entry, so that its text of an entry is the one the
  // trace shows (its reassembly runs along with the walk's).
  ByteView text;
  if (e.options.comments || e.options.otherEntries) text = EntryTextUtf8(item);
  if (item.kind == kWalkedEntry && !e.options.otherEntries) return 0;
  ExportStream stream = item.kind == kWalkedFrame     ? kStreamDChannel
                        : item.kind == kWalkedMessage ? kStreamSignalling
                                                      : kStreamOtherEntries;
  int number = InterfaceFor(e, item.controller, stream);
  if (number < 0) {
    if (PcapngError()) return 1;
    e.tableFull = true;
    e.notWritten += 1;
    return 0;
  }
  ByteView comment = e.options.comments ? text : ByteView{};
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
    e.otherEntries += 1;
  }
  if (status) return 1;
  e.packets += 1;
  return 0;
}

// Whether OUT is one of the input files: creating it would destroy the trace.
bool OutputIsAnInput(const char* outPath, int argc, char** argv) {
  bool optionsEnded = false;
  int i = 0;
  while (NextFileArgument(argc, argv, &i, &optionsEnded))
    if (std::strcmp(argv[i], "-") != 0 && SameOutputFile(outPath, argv[i])) return true;
  return false;
}

// The export is written to a temporary file that replaces OUT only when it is
// complete; standard output ("-") and a device or FIFO are written directly.
ReplacingOutput output;

}  // namespace

int RunPcapngExport(const char* outPath, int argc, char** argv, PcapngExportOptions options) {
  Export& e = exportState;
  e = Export{};
  e.options = options;
  ResetDecoderState();
  if (OutputIsAnInput(outPath, argc, argv)) {
    fprintf(stderr, "vorn-decode: %s is one of the input files\n", outPath);
    return 1;
  }
  bool toStdout = std::strcmp(outPath, "-") == 0;
  int error = toStdout ? 0 : ReplacingOutputOpen(output, outPath, "wb");
  if (!error) error = PcapngBegin(toStdout ? stdout : output.file);
  if (error) {
    fprintf(stderr, "vorn-decode: cannot create %s (%s)\n", outPath, OutputErrorText(error));
    ReplacingOutputAbandon(output);
    return 1;
  }
  WalkCounts counts;
  int status = WalkCaptureFiles(argc, argv, ExportItem, &e, &counts, options.comments || options.otherEntries);
  error = PcapngEnd();
  if (!error && !status && !toStdout) error = ReplacingOutputCommit(output);
  if (error) {
    fprintf(stderr, "vorn-decode: cannot write %s (%s)\n", outPath, strerror(error));
    status = 1;
  }
  if (status) {
    ReplacingOutputAbandon(output);
    return 1;
  }
  if (e.tableFull)
    fprintf(stderr, "vorn-decode: more than %u interfaces: %llu packets not written\n", kPcapngInterfacesMax,
            static_cast<unsigned long long>(e.notWritten));
  if (options.otherEntries)
    fprintf(stderr, "vorn-decode: %s: %llu D-channel frames, %llu signalling messages, %llu other entries\n",
            outPath, static_cast<unsigned long long>(counts.frames),
            static_cast<unsigned long long>(counts.messages), static_cast<unsigned long long>(e.otherEntries));
  else
    fprintf(stderr, "vorn-decode: %s: %llu D-channel frames, %llu signalling messages; %llu entries left out\n",
            outPath, static_cast<unsigned long long>(counts.frames),
            static_cast<unsigned long long>(counts.messages), static_cast<unsigned long long>(counts.leftOut));
  return 0;
}
