#include "pcapng_export.h"

#include <cstdio>
#include <cstring>

#include "capture_walk.h"
#include "output/output_file.h"
#include "pcapng_writer.h"

namespace {

// LINKTYPE_LINUX_LAPD pseudo-header, big-endian: packet type (4 sent by us, 0
// received), address type, address length, eight address bytes (0: we are
// the user side), protocol 0x0030.
constexpr uint32_t kLapdHeaderSize = 16;
constexpr uint8_t kLapdPacketSent = 4;
constexpr uint8_t kLapdPacketReceived = 0;

// LINKTYPE_WIRESHARK_UPPER_PDU tags: the dissector name "q931" (tag 12, four
// bytes, so no padding) and the end of the tags.
constexpr uint8_t kUpperPduHeader[] = {0x00, 0x0C, 0x00, 0x04, 'q', '9', '3', '1', 0x00, 0x00, 0x00, 0x00};

struct InterfaceKey {
  uint32_t controller;
  uint32_t linkType;
  int number;
};

struct Export {
  InterfaceKey interface[kPcapngInterfacesMax];
  uint32_t interfaces = 0;
  bool tableFull = false;
  uint64_t packets = 0;
  uint64_t notWritten = 0;  // items beyond the interface table
};

Export exportState;

// The interface of a controller and link type, added at its first packet.
int InterfaceFor(Export& e, uint32_t controller, uint32_t linkType) {
  for (uint32_t i = 0; i < e.interfaces; ++i)
    if (e.interface[i].controller == controller && e.interface[i].linkType == linkType) return e.interface[i].number;
  if (e.interfaces >= kPcapngInterfacesMax) return -1;
  char name[48];
  snprintf(name, sizeof name, "Ctrl %u %s", controller, linkType == kLinkTypeLinuxLapd ? "D-channel" : "signalling");
  int number = PcapngAddInterface(linkType, name);
  if (number < 0) return -1;
  e.interface[e.interfaces++] = InterfaceKey{controller, linkType, number};
  return number;
}

uint32_t DirectionFlags(WalkedDirection direction) {
  if (direction == kDirectionSent) return kPacketOutbound;
  if (direction == kDirectionReceived) return kPacketInbound;
  return 0;
}

int ExportItem(const WalkedItem& item, void* context) {
  Export& e = *static_cast<Export*>(context);
  uint32_t linkType = item.kind == kWalkedFrame ? kLinkTypeLinuxLapd : kLinkTypeUpperPdu;
  int number = InterfaceFor(e, item.controller, linkType);
  if (number < 0) {
    if (PcapngError()) return 1;
    e.tableFull = true;
    e.notWritten += 1;
    return 0;
  }
  int status;
  if (item.kind == kWalkedFrame) {
    uint8_t header[kLapdHeaderSize] = {};
    header[1] = item.direction == kDirectionSent ? kLapdPacketSent : kLapdPacketReceived;
    header[15] = 0x30;
    status = PcapngWritePacket(static_cast<uint32_t>(number), item.captureNanoseconds,
                               MakeByteView(header, kLapdHeaderSize), item.bytes,
                               kLapdHeaderSize + item.announcedLength, DirectionFlags(item.direction));
  } else {
    status = PcapngWritePacket(static_cast<uint32_t>(number), item.captureNanoseconds,
                               MakeByteView(kUpperPduHeader, sizeof kUpperPduHeader), item.bytes,
                               static_cast<uint32_t>(sizeof kUpperPduHeader) + item.announcedLength,
                               DirectionFlags(item.direction));
  }
  if (status) return 1;
  e.packets += 1;
  return 0;
}

// Whether OUT is one of the input files: creating it would destroy the trace.
bool OutputIsAnInput(const char* outPath, int argc, char** argv) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!optionsEnded && arg[0] == '-' && arg[1] != '\0') {
      if (std::strcmp(arg, "--") == 0) optionsEnded = true;
      if (std::strcmp(arg, "--pcapng") == 0) ++i;
      continue;
    }
    if (SameOutputFile(outPath, arg)) return true;
  }
  return false;
}

// The export is written to a temporary file that replaces OUT only when it is
// complete; standard output ("-") and a device or FIFO are written directly.
ReplacingOutput output;

}  // namespace

int RunPcapngExport(const char* outPath, int argc, char** argv) {
  Export& e = exportState;
  e = Export{};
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
  int status = WalkCaptureFiles(argc, argv, ExportItem, &e, &counts);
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
  fprintf(stderr, "vorn-decode: %s: %llu D-channel frames, %llu signalling messages; %llu entries left out\n",
          outPath, static_cast<unsigned long long>(counts.frames), static_cast<unsigned long long>(counts.messages),
          static_cast<unsigned long long>(counts.leftOut));
  return 0;
}
