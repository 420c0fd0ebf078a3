// A display filter compiled into a fixed-size program: the fields it names,
// its constants and a postfix list of operations over them. Compiled once
// (filter_compile.h), run for every entry (filter_eval.h).
#pragma once

#include <cstdint>

constexpr uint32_t kFilterOpsMax = 128;
constexpr uint32_t kFilterFieldsMax = 32;
constexpr uint32_t kFilterConstantsMax = 64;
constexpr uint32_t kFilterRoom = 4096;  // field names, the constants' texts and bytes
constexpr uint32_t kFilterDepthMax = 64;  // operands waiting on the evaluation stack

enum FilterRelation : uint8_t {
  kRelationEqual,          // ==, eq: any occurrence equals
  kRelationAllNotEqual,    // !=, ne: every occurrence differs
  kRelationAnyNotEqual,    // ~=, any_ne: some occurrence differs
  kRelationLess,           // <, lt
  kRelationLessEqual,      // <=, le
  kRelationGreater,        // >, gt
  kRelationGreaterEqual,   // >=, ge
  kRelationContains,       // contains
};

enum FilterOpCode : uint8_t {
  kOpPresent,  // the field (or a field of the protocol) is there
  kOpCompare,  // field relation constant
  kOpNot,
  kOpAnd,
  kOpOr,
};

struct FilterOp {
  FilterOpCode code;
  FilterRelation relation;
  uint8_t field;     // kOpPresent, kOpCompare
  uint8_t constant;  // kOpCompare
};

// A name as written: a field ("q931.cause_value") or a protocol ("q931"),
// which stands for every field under it.
struct FilterField {
  uint16_t start;  // in FilterProgram::room
  uint16_t length;
  bool protocol;
};

// A value as written, read in each of the ways a field may need it: as a
// number, as bytes and as text (a quoted string's text, or the literal's).
struct FilterConstant {
  bool quoted;      // a "string"
  bool isNumber;    // decimal, 0x hex, or true/false
  bool isBytes;     // hex bytes: 7b:01, 7b-01, 7b.01 or one byte
  int64_t number;
  uint16_t textStart, textLength;    // in room
  uint16_t bytesStart, bytesLength;  // in room
};

// Which of the program's fields a key (a printer's constant name) is,
// remembered by the key's address: the names are compared once per key.
constexpr uint32_t kFilterKeyMemoSlots = 2048;  // a power of two
struct FilterKeyMemo {
  const char* key;
  uint32_t fields;  // bit i: the key is field i (or under protocol i)
};

struct FilterProgram {
  FilterOp op[kFilterOpsMax];
  uint32_t ops = 0;
  FilterField field[kFilterFieldsMax];
  uint32_t fields = 0;
  FilterConstant constant[kFilterConstantsMax];
  uint32_t constants = 0;
  char room[kFilterRoom];
  uint32_t used = 0;
  mutable FilterKeyMemo memo[kFilterKeyMemoSlots];
  mutable uint32_t memoUsed = 0;
};
