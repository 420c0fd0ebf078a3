// The entry point of the live trace and the error-trace history. Kept apart
// from the decoder, which knows nothing of adapters.
#include "output/print_trace_entry.h"

#include "adapter/selected_adapters.h"
#include "common/trace_settings.h"
#include "decode/trace_entry.h"

namespace {
PrintedEntryListener printedEntryListener = nullptr;
}  // namespace

void SetPrintedEntryListener(PrintedEntryListener listener) { printedEntryListener = listener; }

void PrintTraceEntry(uint32_t row, ByteView entry) {
  TextOut& text = TraceText();
  uint32_t start = text.length;
  uint32_t controller = ControllerOfRow(row);
  PrintTraceEntryAs(text, controller, entry);
  if (printedEntryListener && text.length >= start)
    printedEntryListener(controller, entry,
                         MakeByteView(reinterpret_cast<const uint8_t*>(text.buffer) + start, text.length - start));
  TraceTextFlush();
}
