#include "decode/sig_assembly.h"

#include <cstring>

#include "decode/dump_lines.h"
#include "decode/signalling_events.h"

SigAssembly sigAssembly;

namespace {

constexpr uint8_t kSignallingPart = 21;

void Restart(SigAssembly& s) {
  s.length = 0;
  s.bytesLost = false;
}

// "MSG%04X -" or "EVENT%04X -" and every assembled byte.
void PrintRawAssembly(TextOut& out, const char* tag, uint32_t kind, ByteView assembled, bool bytesLost) {
  TextPuts(out, tag);
  TextHexUpper(out, kind, 4);
  TextPut(out, " -", 2);
  DumpAllBytes(out, assembled);
  if (bytesLost) TextPut(out, " cont", 5);
}

}  // namespace

void ResetSigAssembly() {
  sigAssembly.previousCodeWord = 0;
  Restart(sigAssembly);
}

void DecodeAssemblyPart(TextOut& out, ByteView entry) {
  SigAssembly& s = sigAssembly;
  uint16_t codeWord = U16LEOr(entry, 6);
  uint16_t kind = U16LEOr(entry, 8);
  uint16_t count = U16LEOr(entry, 10);

  if (codeWord & 0x0100) {
    // A continuation belongs only to the assembly it follows.
    if (codeWord != (s.previousCodeWord | 0x0100)) {
      TextPuts(out, "MORE");
      s.previousCodeWord = codeWord & 0xFF;
      Restart(s);
      return;
    }
  } else if (codeWord >= 0x0200) {
    Restart(s);
  }

  ByteView part = SubView(entry, 12, count);
  if (part.size < count) s.bytesLost = true;
  uint32_t room = kSigAssemblyCapacity - s.length;
  uint32_t kept = part.size < room ? part.size : room;
  if (kept < part.size) s.bytesLost = true;
  if (kept) std::memcpy(s.buffer + s.length, part.data, kept);
  s.length = static_cast<uint16_t>(s.length + kept);

  if (kind == 0) {
    TextPuts(out, "MORE");
    s.previousCodeWord = codeWord;
    return;
  }

  ByteView assembled = MakeByteView(s.buffer, s.length);
  uint32_t kindLow = kind & 0xFF;
  if ((codeWord & 0xFF) == kSignallingPart) {
    if (kindLow == 1)
      PrintSigMessage(out, assembled, s.bytesLost);
    else
      PrintRawAssembly(out, "MSG", kind, assembled, s.bytesLost);
  } else {
    if (kindLow == 1)
      PrintCallFailedEvent(out, assembled, kind);
    else if (kindLow == 2)
      PrintSpidEvent(out, assembled, kind);
    else
      PrintRawAssembly(out, "EVENT", kind, assembled, s.bytesLost);
  }
  s.previousCodeWord = codeWord;
  Restart(s);
}
