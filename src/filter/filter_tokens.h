// The words of a display filter: names and unquoted values, quoted strings,
// relations, and/or/not in either spelling, parentheses.
#pragma once

#include <cstdint>
#include <string_view>

#include "filter/filter_program.h"

enum FilterTokenKind : uint8_t {
  kTokenEnd,
  kTokenWord,      // a field or protocol name, or a value as written (17, 0x11, 7b:01, -68)
  kTokenString,    // "text": its characters in FilterToken::text, escapes still in
  kTokenRelation,
  kTokenAnd,
  kTokenOr,
  kTokenNot,
  kTokenOpen,
  kTokenClose,
  kTokenFault,     // a character no token begins with, or a string without its end
};

struct FilterToken {
  FilterTokenKind kind = kTokenEnd;
  FilterRelation relation = kRelationEqual;
  uint32_t position = 0;  // of its first character, from 0
  std::string_view text;  // as written (a string: between the quotes)
};

// The token at *at (blanks before it skipped); *at moves past it.
FilterToken FilterNextToken(std::string_view filter, uint32_t* at);
