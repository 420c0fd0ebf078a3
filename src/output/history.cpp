#include "output/history.h"

#include "decode/trace_entry.h"

// Placeholder until the error-trace history lands: no session gets a
// history, so every entry is printed at once.
void SetupHistory(uint32_t) {}
void StoreHistoryEntry(uint32_t row, ByteView entry) { PrintTraceEntry(row, entry); }
void RunErrorTraceTests(uint32_t, const ListingFacts&) {}
void FlushHistory(uint32_t) {}
