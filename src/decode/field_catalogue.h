// The names of every field vorn-decode gives (-V, --json): what a display
// filter may ask for. Protocols stand for every field under them.
#pragma once

#include <string_view>

// A field's name, or (with *protocol set) a protocol's: frame, lapd, q931,
// q932, vorn, isdn-sup, isdn_sup, qsig.
bool FieldNameKnown(std::string_view name, bool* protocol);
