// The report's message records packed: each run of text repeated from
// within the last 262,144 characters stands as a reference to it. The page's
// script unpacks a block when a ladder needs its records (report_page.h).
#pragma once

#include <cstdint>

#include "common/text_out.h"

// The most characters a block holds unpacked, and the room it is composed in.
constexpr uint32_t kPackBlockBytes = 1u << 20;

// Writes `text` (one byte per character; those above 0x7F as their ISO
// 8859-1 character in UTF-8) packed to `out`: the characters themselves,
// except that '~' and one character L and three characters D (each a digit
// of "0-9A-Za-z-_", worth 0 to 63) copy L + 6 characters from D + 1
// characters back (D = d1 * 4096 + d2 * 64 + d3), and "~!" stands for '~'.
void PutPacked(TextBuilder& out, const char* text, uint32_t n);
