// The entry point of the live trace and the error-trace history. Kept apart
// from the decoder so that tools without adapters link the decoder alone.
#include "adapter/selected_adapters.h"
#include "decode/trace_entry.h"
#include "frame/trace_settings.h"

void PrintTraceEntry(uint32_t row, ByteView entry) {
  uint32_t controller = row < kMaxAdapters ? selectedAdapters.handle[row] : 0;
  PrintTraceEntryAs(TraceText(), controller, entry);
  TraceTextFlush();
}
