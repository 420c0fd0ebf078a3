#include "filter/filter_tokens.h"

namespace {

bool WordCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         c == ':' || c == '-';
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

struct Keyword {
  std::string_view word;
  FilterTokenKind kind;
  FilterRelation relation;
};

constexpr Keyword kKeywords[] = {
    {"and", kTokenAnd, kRelationEqual},
    {"or", kTokenOr, kRelationEqual},
    {"not", kTokenNot, kRelationEqual},
    {"eq", kTokenRelation, kRelationEqual},
    {"ne", kTokenRelation, kRelationAllNotEqual},
    {"any_ne", kTokenRelation, kRelationAnyNotEqual},
    {"lt", kTokenRelation, kRelationLess},
    {"le", kTokenRelation, kRelationLessEqual},
    {"gt", kTokenRelation, kRelationGreater},
    {"ge", kTokenRelation, kRelationGreaterEqual},
    {"contains", kTokenRelation, kRelationContains},
};

struct Symbol {
  std::string_view text;
  FilterTokenKind kind;
  FilterRelation relation;
};

// Longer symbols before the shorter ones they begin with.
constexpr Symbol kSymbols[] = {
    {"==", kTokenRelation, kRelationEqual},
    {"!=", kTokenRelation, kRelationAllNotEqual},
    {"~=", kTokenRelation, kRelationAnyNotEqual},
    {"<=", kTokenRelation, kRelationLessEqual},
    {">=", kTokenRelation, kRelationGreaterEqual},
    {"&&", kTokenAnd, kRelationEqual},
    {"||", kTokenOr, kRelationEqual},
    {"<", kTokenRelation, kRelationLess},
    {">", kTokenRelation, kRelationGreater},
    {"!", kTokenNot, kRelationEqual},
    {"(", kTokenOpen, kRelationEqual},
    {")", kTokenClose, kRelationEqual},
};

}  // namespace

FilterToken FilterNextToken(std::string_view filter, uint32_t* at) {
  uint32_t i = *at;
  while (i < filter.size() && Blank(filter[i])) ++i;
  FilterToken token;
  token.position = i;
  if (i >= filter.size()) {
    *at = i;
    return token;
  }
  if (filter[i] == '"') {
    uint32_t j = i + 1;
    while (j < filter.size() && filter[j] != '"') j += filter[j] == '\\' && j + 1 < filter.size() ? 2 : 1;
    if (j >= filter.size()) {
      token.kind = kTokenFault;
      token.text = filter.substr(i, 1);
      *at = static_cast<uint32_t>(filter.size());
      return token;
    }
    token.kind = kTokenString;
    token.text = filter.substr(i + 1, j - i - 1);
    *at = j + 1;
    return token;
  }
  for (const Symbol& s : kSymbols) {
    if (filter.substr(i, s.text.size()) != s.text) continue;
    token.kind = s.kind;
    token.relation = s.relation;
    token.text = s.text;
    *at = i + static_cast<uint32_t>(s.text.size());
    return token;
  }
  uint32_t j = i;
  while (j < filter.size() && WordCharacter(filter[j])) ++j;
  if (j == i) {
    token.kind = kTokenFault;
    token.text = filter.substr(i, 1);
    *at = i + 1;
    return token;
  }
  token.kind = kTokenWord;
  token.text = filter.substr(i, j - i);
  for (const Keyword& k : kKeywords) {
    if (token.text != k.word) continue;
    token.kind = k.kind;
    token.relation = k.relation;
  }
  *at = j;
  return token;
}
