/*
 * Evaluates a compiled filter against the JSON fields of one entry, which may be spread over
 * several sources that count as one set. FilterMatches runs the postfix operations on a stack of
 * truth values; Present and Compare go through the fields and use FieldsOfKey to see which names
 * of the filter a key answers to. ValueHolds then turns the JSON text of a value back into
 * characters, bytes or a number, as the field's form asks. The key memo inside the program is
 * written during evaluation, although the program is passed as const.
 */
#include "filter/filter_eval.h"

#include <cstdint>
#include <cstring>

namespace {

struct Sources {
  const JsonFields* const* list;
  uint32_t count;
};

// The key is the field, or a field of the protocol.
bool KeyIs(const FilterProgram& p, const FilterField& f, const char* key) {
  const char* name = p.room + f.start;
  // The name in the room has no closing zero, so the length bounds the comparison. A key shorter
  // than the name already differs at its own zero, so the read of key[f.length] below stays inside
  // the key. For the protocol q931, "q931.cause" matches and "q931x" does not.
  if (std::strncmp(key, name, f.length) != 0) return false;
  char after = key[f.length];
  return after == 0 || (f.protocol && after == '.');
}

// The program's fields the key is, as a bit mask, remembered per key.
uint32_t FieldsOfKey(const FilterProgram& p, const char* key) {
  // Keys are hashed and compared by address, not by text, so a key must keep its text for as long
  // as the program is used. The shift leaves 11 bits, slots 0 to 2047: the memo needs at least
  // 2048 slots, and a power of two for the mask below.
  uint32_t slot = static_cast<uint32_t>((reinterpret_cast<uintptr_t>(key) * 0x9E3779B97F4A7C15ull) >> 53);
  for (;;) {
    FilterKeyMemo& m = p.memo[slot];
    if (m.key == key) return m.fields;
    if (!m.key) break;
    slot = (slot + 1) & (kFilterKeyMemoSlots - 1);
  }
  uint32_t fields = 0;
  for (uint32_t i = 0; i < p.fields; ++i)
    if (KeyIs(p, p.field[i], key)) fields |= 1u << i;
  // Once the memo is half full, further keys are worked out anew on each call, with the same
  // result.
  if (p.memoUsed < kFilterKeyMemoSlots / 2) {  // room stays for the probes to end
    p.memo[slot] = FilterKeyMemo{key, fields};
    p.memoUsed += 1;
  }
  return fields;
}

bool ReadNumber(const char* v, uint32_t n, FieldForm form, int64_t* out) {
  // Booleans stand in the JSON as bare true or false; the other numbers stand in quotes, so one
  // digit makes three characters.
  if (form == kFormBoolean) {
    *out = n == 4 && v[0] == 't';
    return true;
  }
  if (n < 3 || v[0] != '"') return false;
  ++v;
  n -= 2;
  bool negative = v[0] == '-';
  if (negative) ++v, --n;
  uint64_t value = 0;
  // The digits are taken as they come, without a check, so the value must have been written as a
  // number with lower-case hex: "0x1f" gives 31.
  if (n > 2 && v[0] == '0' && v[1] == 'x') {
    for (uint32_t i = 2; i < n; ++i) {
      char c = v[i];
      uint32_t d = c >= 'a' ? static_cast<uint32_t>(c - 'a' + 10) : static_cast<uint32_t>(c - '0');
      value = value << 4 | d;
    }
  } else {
    for (uint32_t i = 0; i < n; ++i) value = value * 10 + static_cast<uint32_t>(v[i] - '0');
  }
  *out = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
  return true;
}

int HexValue(char c) { return c >= 'a' ? c - 'a' + 10 : c >= 'A' ? c - 'A' + 10 : c - '0'; }

// A JSON string's characters (UTF-8) without the quotes and escapes; the
// value's own text where it has no escape.
uint32_t ReadText(const char* v, uint32_t n, const char** text, char* room, uint32_t roomSize) {
  if (n < 2 || v[0] != '"') return 0;
  ++v;
  n -= 2;
  // Without a backslash the value itself is used and nothing is copied. Otherwise the text lies in
  // the caller's room and is valid only as long as that.
  if (!std::memchr(v, '\\', n)) {
    *text = v;
    return n;
  }
  uint32_t out = 0;
  // One turn writes at most three bytes, so asking for four free ones keeps every write inside the
  // room; a longer text ends there.
  for (uint32_t i = 0; i < n && out + 4 <= roomSize; ++i) {
    if (v[i] != '\\' || i + 1 >= n) {
      room[out++] = v[i];
      continue;
    }
    char e = v[++i];
    if (e == 'n') room[out++] = '\n';
    else if (e == 't') room[out++] = '\t';
    else if (e == 'u' && i + 4 < n) {
      uint32_t cp = 0;
      for (uint32_t k = 1; k <= 4; ++k) cp = cp << 4 | static_cast<uint32_t>(HexValue(v[i + k]));
      i += 4;
      if (cp < 0x80) {
        room[out++] = static_cast<char>(cp);
      } else if (cp < 0x800) {
        room[out++] = static_cast<char>(0xC0 | cp >> 6);
        room[out++] = static_cast<char>(0x80 | (cp & 0x3F));
      } else {
        room[out++] = static_cast<char>(0xE0 | cp >> 12);
        room[out++] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        room[out++] = static_cast<char>(0x80 | (cp & 0x3F));
      }
    } else {
      room[out++] = e;
    }
  }
  *text = room;
  return out;
}

uint32_t ReadBytes(const char* v, uint32_t n, uint8_t* room, uint32_t roomSize) {
  if (n < 2 || v[0] != '"') return 0;
  uint32_t out = 0;
  // Steps over a pair and its separator: in "7b:01" with its quotes the pairs start at 1 and 4,
  // and the closing quote ends the loop.
  for (uint32_t i = 1; i + 2 < n && out < roomSize; i += 3)
    room[out++] = static_cast<uint8_t>(HexValue(v[i]) << 4 | HexValue(v[i + 1]));
  return out;
}

// <0, 0, >0 as memcmp, shorter first on a tie.
int Order(const void* a, uint32_t an, const void* b, uint32_t bn) {
  int c = std::memcmp(a, b, an < bn ? an : bn);
  if (c) return c;
  return an < bn ? -1 : an > bn ? 1 : 0;
}

bool Within(const char* hay, uint32_t hn, const char* needle, uint32_t nn) {
  // An empty needle is found everywhere; returning here also keeps needle[0] below from being
  // read.
  if (nn == 0) return true;
  for (uint32_t i = 0; i + nn <= hn; ++i)
    if (hay[i] == needle[0] && std::memcmp(hay + i, needle, nn) == 0) return true;
  return false;
}

bool Holds(FilterRelation relation, int order) {
  switch (relation) {
    case kRelationEqual: return order == 0;
    // For a single value both kinds of "not equal" ask the same; Compare makes the difference over
    // several values.
    case kRelationAllNotEqual:
    case kRelationAnyNotEqual: return order != 0;
    case kRelationLess: return order < 0;
    case kRelationLessEqual: return order <= 0;
    case kRelationGreater: return order > 0;
    case kRelationGreaterEqual: return order >= 0;
    default: return false;
  }
}

// One value of the field against the constant: the relation as it stands
// for this value (!= is asked as "differs" here; the caller makes it "all").
bool ValueHolds(const FilterProgram& p, const JsonFields& fields, const JsonField& field, FilterRelation relation,
                const FilterConstant& k) {
  const char* v = fields.value + field.start;
  uint32_t n = field.length;
  switch (field.form) {
    // No relation holds for a null, not even "not equal".
    case kFormNull: return false;
    case kFormText: {
      char room[1024];
      const char* text = nullptr;
      uint32_t length = ReadText(v, n, &text, room, sizeof room);
      const char* want = p.room + k.textStart;
      if (relation == kRelationContains) return Within(text, length, want, k.textLength);
      return Holds(relation, Order(text, length, want, k.textLength));
    }
    case kFormBytes: {
      uint8_t room[1024];
      uint32_t length = ReadBytes(v, n, room, sizeof room);
      const char* want;
      uint32_t wantLength;
      // The hex reading goes first: 61:62 looks for those two bytes, and the quoted string "ab"
      // finds the same ones by its characters.
      if (k.isBytes) {
        want = p.room + k.bytesStart;
        wantLength = k.bytesLength;
      } else if (k.quoted) {
        want = p.room + k.textStart;
        wantLength = k.textLength;
      } else {
        return false;
      }
      if (relation == kRelationContains)
        return Within(reinterpret_cast<const char*>(room), length, want, wantLength);
      return Holds(relation, Order(room, length, want, wantLength));
    }
    default: {
      int64_t value;
      // A constant that is no number makes the comparison false under every relation, "not equal"
      // included.
      if (!k.isNumber || relation == kRelationContains || !ReadNumber(v, n, field.form, &value)) return false;
      return Holds(relation, value < k.number ? -1 : value > k.number ? 1 : 0);
    }
  }
}

bool Present(const FilterProgram& p, uint32_t f, const Sources& s) {
  for (uint32_t i = 0; i < s.count; ++i) {
    const JsonFields& fields = *s.list[i];
    for (uint32_t j = 0; j < fields.count; ++j)
      if (FieldsOfKey(p, fields.field[j].key) >> f & 1) return true;
  }
  return false;
}

// A field may occur several times. With the values 16 and 31, kRelationEqual to 31 holds because
// one value does, kRelationAllNotEqual fails because of the 31, and kRelationAnyNotEqual holds
// because of the 16.
bool Compare(const FilterProgram& p, const FilterOp& op, const Sources& s) {
  const FilterConstant& k = p.constant[op.constant];
  bool all = op.relation == kRelationAllNotEqual;
  bool seen = false;
  for (uint32_t i = 0; i < s.count; ++i) {
    const JsonFields& fields = *s.list[i];
    for (uint32_t j = 0; j < fields.count; ++j) {
      const JsonField& field = fields.field[j];
      if (!(FieldsOfKey(p, field.key) >> op.field & 1)) continue;
      seen = true;
      bool holds = ValueHolds(p, fields, field, op.relation, k);
      if (all && !holds) return false;
      if (!all && holds) return true;
    }
  }
  // Reached when no value settled the matter. For "all not equal" the field must have occurred at
  // least once, so an absent field fails it, while 'not' before an equality holds for an absent
  // field.
  return all && seen;
}

}  // namespace

bool FilterMatches(const FilterProgram& program, const JsonFields* const* sources, uint32_t count) {
  Sources s{sources, count};
  bool stack[kFilterOpsMax];
  uint32_t depth = 0;
  for (uint32_t i = 0; i < program.ops; ++i) {
    const FilterOp& op = program.op[i];
    switch (op.code) {
      case kOpPresent: stack[depth++] = Present(program, op.field, s); break;
      case kOpCompare: stack[depth++] = Compare(program, op, s); break;
      case kOpNot: stack[depth - 1] = !stack[depth - 1]; break;
      // The right operand is on top; it is popped and the result replaces the left one. For a, b,
      // c, and, or the depth goes 3, 2, 1.
      case kOpAnd: --depth; stack[depth - 1] = stack[depth - 1] && stack[depth]; break;
      case kOpOr: --depth; stack[depth - 1] = stack[depth - 1] || stack[depth]; break;
    }
  }
  // An empty program leaves depth 0 and matches nothing; the depth is tested first so that
  // stack[0] is read only when it was set.
  return depth == 1 && stack[0];
}

// Tells whether the filter refers to the key at all, by the same memo as the evaluation.
bool FilterNamesKey(const FilterProgram& program, const char* key) { return FieldsOfKey(program, key) != 0; }
