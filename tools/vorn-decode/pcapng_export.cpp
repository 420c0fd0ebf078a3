#include "pcapng_export.h"

#include <cstdio>
#include <cstring>

#include "capture_walk.h"
#include "decode_options.h"
#include "common/text_out.h"
#include "decode/trace_entry.h"
#include "capture/capture_file.h"
#include "platform/output_file.h"
#include "capture/pcapng_packets.h"

namespace {

struct Export {
  PcapngExportOptions options;
  PcapngPackets packets;
};

Export exportState;
TextOut entryText;  // VORN's text of the entry being exported

int ExportItem(const WalkedItem& item, void* context) {
  Export& e = *static_cast<Export*>(context);
  // The decoder sees every entry, so that its text of an entry is the one the
  // trace shows (its reassembly runs along with the walk's).
  TextClear(entryText);
  if (e.options.comments || e.options.otherEntries || CaptureNoteIsGap(item.captureNote))
    PrintTraceEntryAs(entryText, item.controller, item.entry);
  return PcapngWriteTraceItem(e.packets, item, MakeByteView(reinterpret_cast<const uint8_t*>(entryText.buffer),
                                                            entryText.length));
}

// The export is written to a temporary file that replaces OUT only when it is
// complete; standard output ("-") and a device or FIFO are written directly.
ReplacingOutput output;

}  // namespace

int RunPcapngExport(const char* outPath, int argc, char** argv, PcapngExportOptions options) {
  Export& e = exportState;
  e = Export{};
  e.options = options;
  e.packets.comments = options.comments;
  e.packets.otherEntries = options.otherEntries;
  ResetDecoderState();
  bool toStdout = std::strcmp(outPath, "-") == 0;
  int error = toStdout ? 0 : ReplacingOutputOpen(output, outPath, "wb");
  if (!error) error = PcapngBegin(toStdout ? stdout : output.file);
  if (error) {
    fprintf(stderr, "vorn-decode: cannot create %s (%s)\n", outPath, OutputErrorText(error));
    ReplacingOutputAbandon(output);
    return 1;
  }
  WalkCounts counts;
  // Every entry is walked: the notes of a gap are exported in any case.
  int status = WalkCaptureFiles(argc, argv, ExportItem, &e, &counts, true);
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
  if (e.packets.tableFull)
    fprintf(stderr, "vorn-decode: more than %u interfaces: %llu packets not written\n", kPcapngInterfacesMax,
            static_cast<unsigned long long>(e.packets.notWritten));
  if (options.otherEntries)
    fprintf(stderr, "vorn-decode: %s: %llu D-channel frames, %llu signalling messages, %llu other entries\n",
            outPath, static_cast<unsigned long long>(counts.frames),
            static_cast<unsigned long long>(counts.messages), static_cast<unsigned long long>(e.packets.otherEntriesWritten));
  else
    fprintf(stderr, "vorn-decode: %s: %llu D-channel frames, %llu signalling messages; %llu entries left out\n",
            outPath, static_cast<unsigned long long>(counts.frames),
            static_cast<unsigned long long>(counts.messages), static_cast<unsigned long long>(counts.leftOut));
  return 0;
}
