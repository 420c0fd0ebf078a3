/*
 * Writes the walked entries of capture files as pcapng packets. RunPcapngExport opens the output,
 * lets the walk call ExportItem for the items, and closes with a summary line. With a filter
 * active, two things wait for a later verdict: a frame is held until its message is decoded, and
 * message parts are kept until the completing one is judged. The held frame, the entry text and
 * the export itself are static, so one export runs at a time.
 */
#include "pcapng_export.h"

#include <cstdio>
#include <cstring>

#include "capture_walk.h"
#include "common/field_out.h"
#include "common/text_out.h"
#include "common/trace_settings.h"
#include "decode/sig_assembly.h"
#include "common/record_types.h"
#include "decode/trace_entry.h"
#include "decode_errors.h"
#include "decode_options.h"
#include "entry_filter.h"
#include "message_parts.h"
#include "capture/capture_file.h"
#include "capture/capture_reader.h"
#include "capture/pcapng_packets.h"
#include "platform/output_file.h"

namespace {

struct Export {
  PcapngExportOptions options;
  PcapngPackets packets;
  const char* path = nullptr;
  bool toStdout = false;
};

Export exportState;
TextOut entryText;  // VORN's text of the entry being exported

// The export is written to a temporary file that replaces OUT only when it is
// complete; standard output ("-") and a device or FIFO are written directly.
ReplacingOutput output;

// A LAPD frame held until the filter has seen the message it carries.
struct HeldFrame {
  bool valid = false;
  WalkedItem item;
  uint8_t bytes[kCaptureMadeEntrySize];
  uint8_t entry[kCaptureMadeEntrySize];
  char text[kTextOutCapacity];
  uint32_t textLength = 0;
};
// Room for one frame: holding another overwrites it.
HeldFrame heldFrame;

}  // namespace

void PcapngExportHoldFrame(const WalkedItem& item, const TextOut& text) {
  HeldFrame& h = heldFrame;
  // The copied item still views the caller's memory, so both views are turned to the copies made
  // here; the walk may reuse its buffers before the message arrives.
  h.item = item;
  h.item.bytes = MakeByteView(h.bytes, CopyBytes(item.bytes, 0, h.bytes, sizeof h.bytes));
  h.item.entry = MakeByteView(h.entry, CopyBytes(item.entry, 0, h.entry, sizeof h.entry));
  h.textLength = text.length < sizeof h.text ? text.length : static_cast<uint32_t>(sizeof h.text);
  std::memcpy(h.text, text.buffer, h.textLength);
  h.valid = true;
}

int PcapngExportHeldFrame(bool chosen) {
  if (!heldFrame.valid) return 0;
  // Cleared before writing, so a frame goes out once at most, and one that was not chosen is
  // forgotten.
  heldFrame.valid = false;
  if (!chosen) return 0;
  return PcapngExportItem(heldFrame.item, MakeByteView(reinterpret_cast<const uint8_t*>(heldFrame.text),
                                                       heldFrame.textLength));
}

int PcapngExportKeptParts(uint64_t* count) {
  int status = 0;
  for (uint32_t i = 0; !status && i < MessagePartsKept(); ++i) {
    KeptPart part = MessagePartAt(i);
    // Parts the filter chose by themselves are in the output already.
    if (part.written) continue;
    WalkedItem item;
    item.kind = kWalkedEntry;
    item.controller = part.controller;
    item.captureNanoseconds = part.nanoseconds;
    item.timeStamp = U32LEOr(part.entry, kEntryTimeStamp);
    item.entry = part.entry;
    status = PcapngExportItem(item, part.text);
    if (count) *count += 1;
  }
  // Dropped after a failed write too, so the next message starts with no parts.
  DropMessageParts();
  return status;
}

namespace {

// Visitor of the walk; a result other than 0 reports a failed write.
int ExportItem(const WalkedItem& item, void* context) {
  Export& e = *static_cast<Export*>(context);
  // The decoder sees every entry, so that its text of an entry is the one the
  // trace shows (its reassembly runs along with the walk's).
  TextClear(entryText);
  bool filtering = EntryFilterActive();
  if (filtering) {
    // Asked before the entry is decoded, as the answer depends on the assembly without this part.
    // Parts are kept only when other entries are exported.
    MessagePartNote partNote = e.options.otherEntries ? NoteMessagePart(sigAssembly, item.controller,
                                                                        item.captureNanoseconds, item.entry)
                                                      : kPartNotKept;
    ClearJsonFields(entryFields);
    FieldMode mode = traceSettings.fieldDecode;
    // The filter may need fields that the user's mode would not decode; the mode is put back right
    // after printing.
    traceSettings.fieldDecode = EntryFilterDecodeMode(mode, true);
    PrintTraceEntryAs(entryText, item.controller, item.entry);
    traceSettings.fieldDecode = mode;
    if (partNote == kPartKept) KeepMessagePartText(entryText.buffer, entryText.length);
    EntryFilterDecodeEnd();
    EntryFilterAddOwnFields(EntryOwnFields{item.frameNumber, item.controller, item.entry, entryText.buffer,
                                           entryText.length});
    // The frame cannot be judged yet. It is copied with its text, and the message that follows
    // decides for both.
    if (item.messageFollows) {
      EntryFilterHold();
      PcapngExportHoldFrame(item, entryText);
      return 0;
    }
    bool chosen = EntryFilterMatches();
    // Before the message itself, so that the frame precedes it in the output. The call is made
    // with a negative verdict as well, which discards the frame.
    if (PcapngExportHeldFrame(chosen)) return 1;
    // The earlier parts go out ahead of the completing one, which is written at the end of this
    // function; read in that order they assemble again.
    if (partNote == kPartCompleting) {
      if (!chosen) DropMessageParts();
      else if (PcapngExportKeptParts(nullptr)) return 1;
    }
    // Keeps this part from being written a second time when the message completes and is chosen.
    if (partNote == kPartKept && chosen) MessagePartWritten();
    // A gap in the trace is written whatever the filter says.
    if (!chosen && !CaptureNoteIsGap(item.captureNote)) return 0;
  } else if (e.options.comments || e.options.otherEntries || CaptureNoteIsGap(item.captureNote)) {
    // Without a filter the text is composed only where a comment, another entry or a gap note can
    // use it; otherwise the view passed on is empty.
    PrintTraceEntryAs(entryText, item.controller, item.entry);
  }
  return PcapngExportItem(item, MakeByteView(reinterpret_cast<const uint8_t*>(entryText.buffer), entryText.length));
}

}  // namespace

int PcapngExportOpen(const char* outPath, PcapngExportOptions options) {
  Export& e = exportState;
  // Starts with fresh packet counts and tables, so nothing of an earlier export carries over.
  e = Export{};
  e.options = options;
  e.packets.comments = options.comments;
  e.packets.otherEntries = options.otherEntries;
  e.path = outPath;
  heldFrame.valid = false;
  ResetMessageParts();
  e.toStdout = std::strcmp(outPath, "-") == 0;
  int error = e.toStdout ? 0 : ReplacingOutputOpen(output, outPath, "wb");
  // Begun only once the output is open; an error from either step ends in the same message.
  if (!error) error = PcapngBegin(e.toStdout ? stdout : output.file);
  if (error) {
    DecodeNote("cannot create %s (%s)\n", outPath, OutputErrorText(error));
    ReplacingOutputAbandon(output);
    return 1;
  }
  return 0;
}

int PcapngExportItem(const WalkedItem& item, ByteView vornText) {
  return PcapngWriteTraceItem(exportState.packets, item, vornText);
}

// status is the walk's result. The temporary file replaces OUT only if the walk and the end of the
// pcapng output both succeeded; after any failure, the commit's included, it is abandoned and 1
// returned.
int PcapngExportClose(int status, const WalkCounts& counts) {
  Export& e = exportState;
  int error = PcapngEnd();
  if (!error && !status && !e.toStdout) error = ReplacingOutputCommit(output);
  if (error) {
    DecodeNote("cannot write %s (%s)\n", e.path, strerror(error));
    status = 1;
  }
  if (status) {
    ReplacingOutputAbandon(output);
    return 1;
  }
  if (e.packets.tableFull)
    DecodeNote("more than %u interfaces: %llu packets not written\n", kPcapngInterfacesMax,
            static_cast<unsigned long long>(e.packets.notWritten));
  // With a filter the packets written are reported instead of the walk's frames and messages.
  if (EntryFilterActive() || decodeSettings.filter.any)
    DecodeNote("%s: %llu packets of the chosen entries\n", e.path,
            static_cast<unsigned long long>(e.packets.packets));
  else if (e.options.otherEntries)
    DecodeNote("%s: %llu D-channel frames, %llu signalling messages, %llu other entries\n",
            e.path, static_cast<unsigned long long>(counts.frames),
            static_cast<unsigned long long>(counts.messages), static_cast<unsigned long long>(e.packets.otherEntriesWritten));
  else
    DecodeNote("%s: %llu D-channel frames, %llu signalling messages; %llu entries left out\n",
            e.path, static_cast<unsigned long long>(counts.frames),
            static_cast<unsigned long long>(counts.messages), static_cast<unsigned long long>(counts.leftOut));
  return 0;
}

int RunPcapngExport(const char* outPath, int argc, char** argv, PcapngExportOptions options) {
  ResetDecoderState();
  if (PcapngExportOpen(outPath, options)) return 1;
  WalkCounts counts;
  // Every entry is walked: the notes of a gap are exported in any case.
  int status = WalkCaptureFiles(argc, argv, ExportItem, &exportState, &counts, true);
  // A frame still held here never got its message, so no verdict came; it is discarded.
  if (!status) status = PcapngExportHeldFrame(false);
  return PcapngExportClose(status, counts);
}
