/*
 * Feeds part records into one shared assembly and prints the record once its last part is in. The
 * record type then separates messages from events, and the low byte of the kind picks a dedicated
 * printer or the raw hex form.
 */
#include "decode/sig_assembly.h"

#include "common/hex_dump.h"
#include "common/record_types.h"
#include "decode/dump_lines.h"
#include "decode/signalling_events.h"

PartAssembly sigAssembly;

namespace {

// "MSG%04X -" or "EVENT%04X -" and every assembled byte.
void PrintRawAssembly(TextOut& out, const char* tag, uint32_t kind, ByteView assembled, bool bytesLost) {
  TextPuts(out, tag);
  TextHexUpper(out, kind, 4);
  TextPut(out, " -", 2);
  HexRun(out, assembled, HexCase::kUpper);
  if (bytesLost) TextPut(out, " cont", 5);
}

}  // namespace

void ResetSigAssembly() { ResetPartAssembly(sigAssembly); }

void DecodeAssemblyPart(TextOut& out, ByteView entry) {
  AssembledPart part = AssemblePart(sigAssembly, entry);
  // Waiting and stray parts both end here, as neither has assembled bytes to show.
  if (part.outcome != kPartComplete) {
    TextPut(out, "MORE", 4);
    return;
  }
  // Only the low byte selects the printer; the event printers get the full kind because its high
  // byte holds the state or outcome.
  uint32_t kindLow = part.kind & 0xFF;
  if ((part.codeWord & 0xFF) == kRecordSignallingPart) {
    if (kindLow == kAssembledSignalling)
      PrintSigMessage(out, part.assembled, part.bytesLost);
    else
      PrintRawAssembly(out, "MSG", part.kind, part.assembled, part.bytesLost);
  } else {
    if (kindLow == kAssembledCallFailed)
      PrintCallFailedEvent(out, part.assembled, part.kind);
    else if (kindLow == kAssembledSpid)
      PrintSpidEvent(out, part.assembled, part.kind);
    else
      PrintRawAssembly(out, "EVENT", part.kind, part.assembled, part.bytesLost);
  }
}
