// Output conventions of the facility lines: every line starts with a newline
// and 29 blanks plus one per nesting level; octets show as 16-octet dump
// lines; elements nobody decodes show in a generic tag/length/contents form.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/byte_view.h"
#include "common/text_out.h"
#include "facility/ber_element.h"

// A newline, 29 blanks and `depth` more (30 + depth characters).
std::string_view FacilityIndent(uint32_t depth);

// Appends an indent FacilityIndent gave (or any other text).
void PutFacilityIndent(TextOut& out, std::string_view indent);

// ceil(count / 16) dump lines of the octets, nothing for an empty view.
// `label` (or nullptr) stands between the indent and the offset.
void DumpOctets(TextOut& out, ByteView octets, const char* label, std::string_view indent);

// "<indent><tag> <title>(<content length>):", the tag as two hex digits
// (upper or lower case), the length with at least three digits.
void PutElementHead(TextOut& out, std::string_view indent, uint8_t tag, bool upper, std::string_view title,
                    uint32_t contentLength);

// The cursor's element with its subtree and the later elements of the same
// enclosing element; started on a top-level element, that element alone.
void PrintElementTree(TextOut& out, const BerCursor& cursor);

// Name of a universal tag number 0 to 30.
const char* UniversalTagName(uint32_t number);

// Writes one "(a)(b)..." arc list of the object identifier contents.
void PutObjectIdentifierArcs(TextOut& out, ByteView contents);
