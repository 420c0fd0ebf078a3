// Capture files through the one reader and on into the trace decoder: the
// input is a whole file (pcap, pcapng or several of them one after another),
// read from memory record by record; every record's entry is decoded as
// vorn-decode decodes it. The decoder state is reset at the start of every
// input so that a finding replays from its input alone.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "common/text_out.h"
#include "common/trace_settings.h"
#include "decode/trace_entry.h"
#include "capture/capture_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CaptureReader reader;
  static TextOut out;
  out.file = nullptr;
  ResetTraceSettings();
  ResetDecoderState();
  FILE* stream = fmemopen(const_cast<uint8_t*>(data), size ? size : 1, "rb");
  if (!stream) return 0;
  if (size == 0) fgetc(stream);  // an empty file: at its end at once
  CaptureFault fault;
  if (CaptureReaderOpenStream(reader, stream, &fault) == 0) {
    CaptureRecord record;
    while (CaptureReadRecord(reader, &record, &fault) == 1) {
      TextClear(out);
      PrintTraceEntryAs(out, record.controller, record.entry);
    }
  }
  CaptureReaderClose(reader);
  fclose(stream);
  return 0;
}
