// One -o/-i argument read into its number record.
#pragma once

#include <cstdint>

#include "common/trace_settings.h"

// Fills one -o/-i record from a text: up to 48 characters before a '-', up to
// 48 after it; without a '-' the second number is a copy of the first.
void ParseTraceNumber(const char* text, TraceNumberRange* record, uint8_t direction);
