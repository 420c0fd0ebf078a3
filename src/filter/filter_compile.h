// Compiling a display filter in the language of tshark's -Y: a field or
// protocol alone (there), field relation value (==, !=, ~=, <, <=, >, >=,
// contains, and their word forms eq, ne, any_ne, lt, le, gt, ge), joined by
// and/&&, or/|| (and binds tighter) and not/!, grouped by parentheses.
// Values: numbers (decimal, 0x hex, negative), true/false, "strings" with
// C escapes, hex bytes (7b:01). A fault is refused with its position.
#pragma once

#include <cstdint>
#include <string_view>

#include "filter/filter_program.h"

constexpr uint32_t kFilterFaultTextSize = 192;

struct FilterFault {
  uint32_t position = 0;  // of the fault in the filter, from 1
  char text[kFilterFaultTextSize] = {};  // "unknown field 'q931.cuse'"
};

// Whether a name is a field or a protocol the entries may give.
using FilterNameKnown = bool (*)(std::string_view name, bool* protocol);

// Returns 0 with the program filled, or 1 with the fault.
int FilterCompile(std::string_view filter, FilterNameKnown known, FilterProgram* program, FilterFault* fault);

// The field's name as written in the filter.
std::string_view FilterFieldName(const FilterProgram& program, uint32_t field);
