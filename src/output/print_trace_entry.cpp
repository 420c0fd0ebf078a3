// The entry point of the live trace and the error-trace history. Kept apart
// from the decoder, which knows nothing of adapters.
#include "output/print_trace_entry.h"

#include "adapter/selected_adapters.h"
#include "common/trace_settings.h"
#include "decode/trace_entry.h"

void PrintTraceEntry(uint32_t row, ByteView entry) {
  PrintTraceEntryAs(TraceText(), ControllerOfRow(row), entry);
  TraceTextFlush();
}
