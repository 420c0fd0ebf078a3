// Running a compiled display filter over the fields of one entry, as
// vorn-decode --json gives them (field_out.h): a field given several times
// matches a relation when any of its values does, except != (every value
// differs; ~= is "some value differs"). A relation on a field the entry
// lacks is false.
#pragma once

#include <cstdint>

#include "common/field_out.h"
#include "filter/filter_program.h"

// The entry's fields may come from several collections (the entry's own
// record fields, the message's, the frame's).
bool FilterMatches(const FilterProgram& program, const JsonFields* const* sources, uint32_t count);

// Whether the program names the field: for leaving out what it cannot ask for.
bool FilterNamesKey(const FilterProgram& program, const char* key);
