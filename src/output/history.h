// Error-trace history: the most recent trace entries of a session, printed
// only when a fax or modem call fails.
#pragma once

#include <cstdint>

#include "common/byte_view.h"
#include "management/listing.h"

// Start-up: a history of traceSettings.historyBytes bytes for the row. When
// the memory cannot be had the row runs without one.
void SetupHistory(uint32_t row);

// Keeps one entry (its span) in the row's history, dropping the oldest ones.
void StoreHistoryEntry(uint32_t row, ByteView entry);

// After every listing: the fax test, then the modem test.
void RunErrorTraceTests(uint32_t row, const ListingFacts& facts);

// Shutdown: completes a running error trace with what the history holds.
void FlushHistory(uint32_t row);

// The smallest history that works: two entries of the largest span and room
// to spare, so that storing never has to empty it.
constexpr uint32_t kMinHistoryBytes = 8192;
