// The short names of the record types and the meanings of their qualifiers,
// as the JSON entries and the Wireshark plugin name them (from the rows of
// trace_record.h).
#pragma once

#include <cstdint>

#include "common/text_out.h"

// "SIG", "D-X", "CAPI20" ...; nullptr for a type without a record format.
const char* RecordTypeName(uint8_t recordType);

// What the qualifier means for the record type ("channel B1", "continuation",
// "PUT" ...), appended to `out`; false (nothing appended) where it means nothing.
bool QualifierMeaning(TextBuilder& out, uint8_t recordType, uint8_t qualifier);
