/*
 * Compiles filter text into a postfix program by recursive descent with one token of lookahead.
 * Expression, Conjunction, Unary and Primary call each other from the loosest binding to the
 * tightest, and each emits its operator after the operands. Names and values are copied into the
 * program's room, and the operations refer to them by index. The parsing functions return 1 on a
 * fault, which the callers pass straight up, so the program is usable only when FilterCompile
 * returns 0.
 */
#include "filter/filter_compile.h"

#include <cstdio>
#include <cstring>

#include "filter/filter_tokens.h"

namespace {

// The state the parsing functions share. The field token is already read but not yet used, and at
// is where reading goes on after it; depth counts the open parentheses and pending 'not's
// together.
struct Compiler {
  std::string_view filter;
  FilterNameKnown known;
  FilterProgram* program;
  FilterFault* fault;
  uint32_t at = 0;
  FilterToken token;  // the next one
  uint32_t depth = 0;
  bool failed = false;
};

void Advance(Compiler& c) { c.token = FilterNextToken(c.filter, &c.at); }

// The fault's text: `before`, the word of the filter, `after`.
int Fail(Compiler& c, uint32_t position, const char* before, std::string_view word = {}, const char* after = "") {
  // The first fault is kept; a later call only repeats the result, so its text cannot replace the
  // more exact one.
  if (c.failed) return 1;
  c.failed = true;
  c.fault->position = position + 1;
  // The word is a view without a closing zero, hence the explicit length. A text too long for the
  // buffer is cut by snprintf.
  std::snprintf(c.fault->text, sizeof c.fault->text, "%s%.*s%s", before, static_cast<int>(word.size()),
                word.data() ? word.data() : "", after);
  return 1;
}

// Primary asks only after it has dealt with '(', faulty characters, strings and words itself.
const char* WhatTokenIs(const FilterToken& t) {
  switch (t.kind) {
    case kTokenEnd: return "the end";
    case kTokenRelation: return "a relation";
    case kTokenAnd:
    case kTokenOr: return "a logical operator";
    case kTokenNot: return "'not'";
    case kTokenOpen: return "'('";
    case kTokenClose: return "')'";
    default: return "a value";
  }
}

int Emit(Compiler& c, FilterOp op) {
  // This limit also bounds the evaluator: FilterMatches has a stack of kFilterOpsMax entries, and
  // an operation pushes at most one.
  if (c.program->ops >= kFilterOpsMax) return Fail(c, c.token.position, "the filter is too long");
  c.program->op[c.program->ops++] = op;
  return 0;
}

// Room for n bytes; nullptr when the filter's room is used up.
char* Room(Compiler& c, uint32_t n, uint16_t* start) {
  // Comparing with what is left, instead of adding n to used, cannot overflow, since used never
  // passes kFilterRoom.
  if (n > kFilterRoom - c.program->used) return nullptr;
  *start = static_cast<uint16_t>(c.program->used);
  char* p = c.program->room + c.program->used;
  c.program->used += n;
  return p;
}

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// Accepts the whole word or nothing: "-0x10" gives -16, while "0x" alone is read as decimal and
// refused at the 'x'.
bool ParseNumber(std::string_view w, int64_t* number) {
  bool negative = !w.empty() && w[0] == '-';
  if (negative) w.remove_prefix(1);
  if (w.empty()) return false;
  uint64_t value = 0;
  if (w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X')) {
    // Sixteen hex digits fill the 64 bits exactly.
    if (w.size() > 2 + 16) return false;
    for (size_t i = 2; i < w.size(); ++i) {
      int d = HexDigit(w[i]);
      if (d < 0) return false;
      value = value << 4 | static_cast<uint64_t>(d);
    }
  } else {
    // Eighteen decimal digits stay below 2^63, about 9.22 * 10^18, so the sum needs no overflow
    // check.
    if (w.size() > 18) return false;
    for (char ch : w) {
      if (ch < '0' || ch > '9') return false;
      value = value * 10 + static_cast<uint64_t>(ch - '0');
    }
  }
  *number = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
  return true;
}

// Hex pairs apart by one kind of separator (':', '-' or '.'), or one pair.
uint32_t ParseBytes(std::string_view w, uint8_t* out, uint32_t room) {
  // The character after the first pair sets the separator for the whole word: "7b:01" gives the
  // two bytes 7B 01, "7b:01-02" fails at the '-', and "1234" fails at once because '3' is no
  // separator. Success gives at least one byte, so 0 can mean "not bytes".
  char separator = w.size() > 2 ? w[2] : 0;
  if (separator != 0 && separator != ':' && separator != '-' && separator != '.') return 0;
  uint32_t n = 0;
  size_t i = 0;
  while (true) {
    if (i + 2 > w.size() || n >= room) return 0;
    int high = HexDigit(w[i]), low = HexDigit(w[i + 1]);
    if (high < 0 || low < 0) return 0;
    out[n++] = static_cast<uint8_t>(high << 4 | low);
    i += 2;
    if (i == w.size()) return n;
    if (w[i] != separator) return 0;
    ++i;
  }
}

// A quoted string's characters with the escapes resolved: \" \\ \n \t \r
// \xhh and octal \ooo; 0 with the position of a faulty escape.
int Unescape(Compiler& c, const FilterToken& t, char* out, uint32_t* length) {
  // The output needs no more room than the input, as an escape never grows: the four characters
  // \x41 become one 'A', and so do \101, which is 1 * 64 + 0 * 8 + 1 = 65.
  uint32_t n = 0;
  std::string_view s = t.text;
  for (size_t i = 0; i < s.size(); ++i) {
    char ch = s[i];
    if (ch != '\\') {
      out[n++] = ch;
      continue;
    }
    // The token's position is that of the opening quote, hence the 1 added to reach the text.
    uint32_t where = t.position + 1 + static_cast<uint32_t>(i);
    if (++i >= s.size()) return Fail(c, where, "a string ends in a backslash");
    char e = s[i];
    if (e == 'n') out[n++] = '\n';
    else if (e == 't') out[n++] = '\t';
    else if (e == 'r') out[n++] = '\r';
    else if (e == '"' || e == '\\' || e == '\'') out[n++] = e;
    else if (e == 'x' && i + 2 < s.size() + 0 && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
      out[n++] = static_cast<char>(HexDigit(s[i + 1]) << 4 | HexDigit(s[i + 2]));
      i += 2;
    } else if (e >= '0' && e <= '7' && i + 2 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7' && s[i + 2] >= '0' &&
               s[i + 2] <= '7') {
      out[n++] = static_cast<char>((e - '0') << 6 | (s[i + 1] - '0') << 3 | (s[i + 2] - '0'));
      i += 2;
    } else {
      return Fail(c, where, "unknown escape '\\", s.substr(i, 1), "' in a string");
    }
  }
  *length = n;
  return 0;
}

// Stores a value under every reading it allows, because the form of the field is known only at
// evaluation. The word 10 is kept as the text "10", the number 10 and the byte 0x10, and
// ValueHolds picks the one that suits the field.
int Constant(Compiler& c, const FilterToken& t, uint8_t* index) {
  FilterProgram& p = *c.program;
  if (p.constants >= kFilterConstantsMax) return Fail(c, t.position, "too many values in the filter");
  FilterConstant k{};
  k.quoted = t.kind == kTokenString;
  char* text = Room(c, static_cast<uint32_t>(t.text.size()), &k.textStart);
  if (!text) return Fail(c, t.position, "the filter is too long");
  uint32_t length = static_cast<uint32_t>(t.text.size());
  if (k.quoted) {
    if (Unescape(c, t, text, &length)) return 1;
    // Room was taken for the raw text; the unused tail goes back here, before anything else is
    // placed behind it. The raw text a\x41b takes 6 characters and leaves 3, so 3 are returned.
    c.program->used -= static_cast<uint32_t>(t.text.size()) - length;
  } else {
    std::memcpy(text, t.text.data(), length);
  }
  k.textLength = static_cast<uint16_t>(length);
  std::string_view written(text, length);
  if (written == "true" || written == "True" || written == "TRUE") {
    k.isNumber = true;
    k.number = 1;
  } else if (written == "false" || written == "False" || written == "FALSE") {
    k.isNumber = true;
    k.number = 0;
  } else {
    k.isNumber = ParseNumber(written, &k.number);
  }
  // A byte is written with at least two characters, so half the room holds the bytes of any word
  // that fitted into it.
  uint8_t bytes[kFilterRoom / 2];
  // Quoted text is never read as hex, which lets "7b" in quotes mean its two characters.
  uint32_t n = k.quoted ? 0 : ParseBytes(written, bytes, sizeof bytes);
  if (n) {
    char* room = Room(c, n, &k.bytesStart);
    if (!room) return Fail(c, t.position, "the filter is too long");
    std::memcpy(room, bytes, n);
    k.isBytes = true;
    k.bytesLength = static_cast<uint16_t>(n);
  }
  if (!k.quoted && !k.isNumber && !k.isBytes) {
    // An unquoted value of letters stands for that text, as tshark reads it
    // for a text field; anything else is no value.
    for (char ch : written)
      if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_'))
        return Fail(c, t.position, "'", written, "' is not a value");
  }
  p.constant[p.constants] = k;
  *index = static_cast<uint8_t>(p.constants++);
  return 0;
}

int Field(Compiler& c, const FilterToken& t, uint8_t* index) {
  bool protocol = false;
  if (!c.known(t.text, &protocol)) return Fail(c, t.position, "unknown field '", t.text, "'");
  FilterProgram& p = *c.program;
  // A name used twice shares one entry, which saves room and keeps one bit per name in the
  // evaluator's masks.
  for (uint32_t i = 0; i < p.fields; ++i) {
    if (FilterFieldName(p, i) == t.text) {
      *index = static_cast<uint8_t>(i);
      return 0;
    }
  }
  // The evaluator holds a set of fields in a 32-bit mask, so kFilterFieldsMax must not go above
  // 32.
  if (p.fields >= kFilterFieldsMax) return Fail(c, t.position, "too many fields in the filter");
  FilterField f{};
  char* room = Room(c, static_cast<uint32_t>(t.text.size()), &f.start);
  if (!room) return Fail(c, t.position, "the filter is too long");
  std::memcpy(room, t.text.data(), t.text.size());
  f.length = static_cast<uint16_t>(t.text.size());
  f.protocol = protocol;
  p.field[p.fields] = f;
  *index = static_cast<uint8_t>(p.fields++);
  return 0;
}

// Declared ahead because Primary comes back to it for the inside of parentheses.
int Expression(Compiler& c);

int Primary(Compiler& c) {
  if (c.token.kind == kTokenOpen) {
    uint32_t open = c.token.position;
    // The limit keeps nested input from exhausting the call stack. Unary counts on the same depth,
    // so parentheses and 'not's add up.
    if (++c.depth > kFilterDepthMax / 2) return Fail(c, open, "too many parentheses in one another");
    Advance(c);
    if (Expression(c)) return 1;
    if (c.token.kind == kTokenFault) return Fail(c, c.token.position, "unexpected character '", c.token.text, "'");
    if (c.token.kind != kTokenClose) return Fail(c, c.token.position, "')' missing");
    --c.depth;
    Advance(c);
    return 0;
  }
  if (c.token.kind == kTokenFault) return Fail(c, c.token.position, "unexpected character '", c.token.text, "'");
  if (c.token.kind == kTokenString) return Fail(c, c.token.position, "a value where a field is due");
  if (c.token.kind != kTokenWord) {
    char what[48];
    std::snprintf(what, sizeof what, "%s", WhatTokenIs(c.token));
    return Fail(c, c.token.position, "a field expected, not ", what);
  }
  // Copied because Advance overwrites c.token.
  FilterToken name = c.token;
  uint8_t field;
  if (Field(c, name, &field)) return 1;
  Advance(c);
  // A field with no relation behind it asks for presence; the relation and constant given here are
  // fillers that kOpPresent does not read.
  if (c.token.kind != kTokenRelation) return Emit(c, FilterOp{kOpPresent, kRelationEqual, field, 0});
  FilterToken relation = c.token;
  Advance(c);
  if (c.token.kind != kTokenWord && c.token.kind != kTokenString) {
    if (c.token.kind == kTokenFault) return Fail(c, c.token.position, "unexpected character '", c.token.text, "'");
    return Fail(c, c.token.position, "a value expected after '", relation.text, "'");
  }
  uint8_t constant;
  if (Constant(c, c.token, &constant)) return 1;
  Advance(c);
  return Emit(c, FilterOp{kOpCompare, relation.relation, field, constant});
}

// 'not' binds tighter than 'and': "not a == 1 and b" negates only the comparison. It recurses to
// itself, so "not not a" emits a and then two kOpNot.
int Unary(Compiler& c) {
  if (c.token.kind != kTokenNot) return Primary(c);
  if (++c.depth > kFilterDepthMax / 2) return Fail(c, c.token.position, "too many 'not' in a row");
  Advance(c);
  if (Unary(c)) return 1;
  --c.depth;
  return Emit(c, FilterOp{kOpNot, kRelationEqual, 0, 0});
}

int Conjunction(Compiler& c) {
  if (Unary(c)) return 1;
  // Joins from the left as it goes: "a and b and c" becomes a, b, and, c, and.
  while (c.token.kind == kTokenAnd) {
    Advance(c);
    if (Unary(c) || Emit(c, FilterOp{kOpAnd, kRelationEqual, 0, 0})) return 1;
  }
  return 0;
}

// Since operands are whole conjunctions, "a or b and c" becomes a, b, c, and, or.
int Expression(Compiler& c) {
  if (Conjunction(c)) return 1;
  while (c.token.kind == kTokenOr) {
    Advance(c);
    if (Conjunction(c) || Emit(c, FilterOp{kOpOr, kRelationEqual, 0, 0})) return 1;
  }
  return 0;
}

}  // namespace

int FilterCompile(std::string_view filter, FilterNameKnown known, FilterProgram* program, FilterFault* fault) {
  *program = FilterProgram{};
  *fault = FilterFault{};
  Compiler c{filter, known, program, fault, 0, FilterToken{}, 0, false};
  Advance(c);
  if (c.token.kind == kTokenEnd) return Fail(c, 0, "the filter is empty");
  if (Expression(c)) return 1;
  // Expression stops at the first token it cannot use. What that token is decides the message;
  // only the end of the text means that the whole filter was read.
  if (c.token.kind == kTokenFault) return Fail(c, c.token.position, "unexpected character '", c.token.text, "'");
  if (c.token.kind == kTokenClose) return Fail(c, c.token.position, "')' without its '('");
  if (c.token.kind == kTokenRelation)
    return Fail(c, c.token.position, "'", c.token.text, "' stands after a field and before a value");
  if (c.token.kind != kTokenEnd) return Fail(c, c.token.position, "'", c.token.text, "' unexpected: 'and' or 'or' missing?");
  return 0;
}

// The view points into the program's room, so it is valid only while the program exists unchanged.
std::string_view FilterFieldName(const FilterProgram& program, uint32_t field) {
  const FilterField& f = program.field[field];
  return std::string_view(program.room + f.start, f.length);
}
