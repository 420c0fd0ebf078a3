// -Y: the entries a display filter selects. The filter is compiled once,
// before the first file is read; each entry's fields are gathered while it
// is decoded for its output (only those the filter asks for when the output
// needs none), its own fields are added (frame.number, vorn.controller,
// vorn.record_type, vorn.line ...), and the filter decides. In a LAPD
// capture a frame and the message it carries are one entry, as Wireshark's
// packet is: the frame's fields are held until its message is decoded.
#pragma once

#include <cstdint>

#include "common/field_out.h"
#include "common/text_out.h"

// Compiles the filter; a fault is printed with its position ("vorn-decode:
// filter: unknown field 'q931.cuse' at 1"). Returns 0 or 1.
int EntryFilterCompile(const char* filter);

bool EntryFilterActive();

// The field mode to decode an entry with when its output asks for `mode`:
// the fields are gathered as well when the filter asks for decoded ones.
// With `onlyWanted`, only the fields the filter names are gathered (the
// output needs none of them) until EntryFilterDecodeEnd.
FieldMode EntryFilterDecodeMode(FieldMode mode, bool onlyWanted);
void EntryFilterDecodeEnd();

// The entry's own fields, for the filter: its record's, its number in the
// input and its text as printed.
struct EntryOwnFields {
  uint64_t frameNumber;
  uint32_t controller;
  ByteView entry;
  const char* text;
  uint32_t textLength;
};
void EntryFilterAddOwnFields(const EntryOwnFields& own);

// The fields gathered so far stay for the next entry (the message of the
// frame just decoded).
void EntryFilterHold();

// Whether the entry (with what was held for it) is selected; the held fields
// are let go.
bool EntryFilterMatches();
