#include "common/field_out.h"

#include <bit>
#include <cstring>

#include "common/hex_dump.h"

JsonFields entryFields;
uint64_t fieldLinesWritten = 0;
bool (*jsonFieldWanted)(const char* key) = nullptr;
uint8_t jsonFieldScopes = kScopeAll;

namespace {

// Blanks for an indent copied in one fixed-size move (no call for it).
constexpr uint32_t kIndentMax = 64;
constexpr char kBlanks[kIndentMax + 1] = "                                                                ";

// The value as its form shows it: hex forms as Wireshark's lines show them.
void PutValue(TextBuilder& text, FieldForm form, uint32_t value) {
  switch (form) {
    case kFormHex8: TextPut(text, "0x", 2); TextHexLower(text, value, 2); return;
    case kFormHex16: TextPut(text, "0x", 2); TextHexLower(text, value, 4); return;
    case kFormHex32: TextPut(text, "0x", 2); TextHexLower(text, value, 8); return;
    case kFormSigned:
      if (static_cast<int32_t>(value) < 0) {
        TextChar(text, '-');
        value = 0u - value;
      }
      TextUnsigned(text, value);
      return;
    default: TextUnsigned(text, value); return;
  }
}

// Copies the n bytes of a label or a value text, nearly always short, with
// a few overlapping word moves instead of a call.
inline void CopyShort(char* to, const char* from, size_t n) {
  if (n >= 16) {
    if (n > 32) {
      std::memcpy(to, from, n);
      return;
    }
    std::memcpy(to, from, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

// StartLine piece by piece: an indent past the blanks, a long label, or the
// builder's end near.
__attribute__((noinline)) void StartLineInPieces(const FieldOut& out, std::string_view label, std::string_view end) {
  TextChar(*out.text, '\n');
  TextRepeat(*out.text, ' ', out.indent);
  TextPut(*out.text, label.data(), label.size());
  TextPut(*out.text, end.data(), end.size());
}

// "\n", the indent, the label and `end` (at most two characters), composed
// in one piece straight into the builder where it fits.
void StartLine(const FieldOut& out, std::string_view label, std::string_view end = ": ") {
  TextBuilder& b = *out.text;
  if (out.indent > kIndentMax || end.size() > 2 || 1 + kIndentMax + label.size() + 2 > TextRoom(b)) {
    StartLineInPieces(out, label, end);
    return;
  }
  char* p = b.buffer + b.length;
  p[0] = '\n';
  std::memcpy(p + 1, kBlanks, kIndentMax);
  uint32_t n = 1 + out.indent;
  CopyShort(p + n, label.data(), label.size());
  n += static_cast<uint32_t>(label.size());
  for (char c : end) p[n++] = c;
  b.length += n;
}

// The value text of one JSON field goes straight into the collection's room;
// a field that does not fit whole is dropped.
struct JsonValue : TextBuilder {
  // The capacity is just the room still unused, so a long value cannot run past the value array.
  explicit JsonValue(JsonFields& fields)
      : TextBuilder(fields.value + fields.used, kJsonValueRoom - fields.used) {}
};

void AddJson(const FieldName& name, void (*write)(TextBuilder&, const void*), const void* value) {
  JsonFields& fields = entryFields;
  if (jsonFieldWanted && !jsonFieldWanted(name.key)) return;
  if (fields.count >= kJsonFieldsMax || fields.used >= kJsonValueRoom) {
    fields.dropped = true;
    return;
  }
  JsonValue text(fields);
  write(text, value);
  if (text.length >= text.capacity) {  // the room ran out: the value may be cut
    fields.dropped = true;
    return;
  }
  fields.field[fields.count++] = JsonField{name.key, fields.used, text.length, name.form};
  fields.used += text.length;
}

struct CodeValue {
  FieldForm form;
  uint32_t value;
};

void WriteCode(TextBuilder& text, const void* p) {
  const CodeValue& v = *static_cast<const CodeValue*>(p);
  switch (v.form) {
    case kFormBoolean: TextPuts(text, v.value ? "true" : "false"); return;
    case kFormHex8: TextPut(text, "\"0x", 3); TextHexLower(text, v.value, 2); break;
    case kFormHex16: TextPut(text, "\"0x", 3); TextHexLower(text, v.value, 4); break;
    case kFormHex32: TextPut(text, "\"0x", 3); TextHexLower(text, v.value, 8); break;
    case kFormNull: TextPuts(text, "null"); return;
    case kFormSigned: TextChar(text, '"'); PutValue(text, kFormSigned, v.value); break;
    default: TextChar(text, '"'); TextUnsigned(text, v.value); break;
  }
  TextChar(text, '"');
}

// The value of a code field in JSON composed straight into the collection's
// room: the common case of AddJson with WriteCode.
inline __attribute__((always_inline)) void AddCodeJson(const FieldName& name, FieldForm form, uint32_t value) {
  JsonFields& fields = entryFields;
  constexpr uint32_t kCodeRoom = 16;  // "\"-4294967296\"" and more
  if (jsonFieldWanted || fields.count >= kJsonFieldsMax || kJsonValueRoom - fields.used <= kCodeRoom) {
    CodeValue v{form, value};
    AddJson(name, WriteCode, &v);
    return;
  }
  char* p = fields.value + fields.used;
  uint32_t n = 0;
  switch (form) {
    case kFormBoolean:
      if (value) {
        std::memcpy(p, "true", 4);
        n = 4;
      } else {
        std::memcpy(p, "false", 5);
        n = 5;
      }
      break;
    case kFormNull:
      std::memcpy(p, "null", 4);
      n = 4;
      break;
    case kFormHex8:
    case kFormHex16:
    case kFormHex32: {
      uint32_t digits = form == kFormHex8 ? 2 : form == kFormHex16 ? 4 : 8;
      p[0] = '"';
      p[1] = '0';
      p[2] = 'x';
      n = 3 + FormatHex(p + 3, value, digits, HexCase::kLower);  // more digits for a larger value
      p[n++] = '"';
      break;
    }
    default:
      p[n++] = '"';
      if (form == kFormSigned && static_cast<int32_t>(value) < 0) {
        p[n++] = '-';
        value = 0u - value;
      }
      n += FormatUnsigned(p + n, value, 1);
      p[n++] = '"';
      break;
  }
  fields.field[fields.count++] = JsonField{name.key, fields.used, n, name.form};
  fields.used += n;
}

void WriteString(TextBuilder& text, const void* p) {
  const ByteView& v = *static_cast<const ByteView*>(p);
  TextChar(text, '"');
  JsonEscaped(text, reinterpret_cast<const char*>(v.data), v.size);
  TextChar(text, '"');
}

void WriteBytes(TextBuilder& text, const void* p) {
  const ByteView& v = *static_cast<const ByteView*>(p);
  // "7b:01": composed in place, two digits and a colon per byte, where it
  // fits (a value that does not is dropped whole).
  if (v.size && 3u * v.size + 1 < TextRoom(text)) {
    char* to = text.buffer + text.length;
    to[0] = '"';
    for (uint32_t i = 0; i < v.size; ++i) {
      to[1 + 3 * i] = kHexLowerDigits[v.data[i] >> 4];
      to[2 + 3 * i] = kHexLowerDigits[v.data[i] & 0x0F];
      to[3 + 3 * i] = ':';
    }
    to[3 * v.size] = '"';
    text.length += 3 * v.size + 1;
    return;
  }
  TextChar(text, '"');
  for (uint32_t i = 0; i < v.size; ++i) {
    if (i) TextChar(text, ':');
    TextHexLower(text, v.data[i], 2);
  }
  TextChar(text, '"');
}

void WriteTrue(TextBuilder& text, const void*) { TextPuts(text, "true"); }

// The label is empty because line mode writes "[truncated]" itself; only the key serves, in JSON.
constexpr FieldName kTruncated = {"", "vorn.truncated", kFormBoolean};

// Equal pointers spare the comparison of the texts; keys with the same text at different addresses
// still match.
bool SameKey(const char* a, const char* b) { return a == b || std::strcmp(a, b) == 0; }

// The line of PutLine piece by piece: a label or text too long for one
// composed piece, an indent past the blanks, or the builder's end near.
__attribute__((noinline)) void PutLineInPieces(const FieldOut& out, std::string_view label, const char* text,
                                               size_t textLength, bool showValue, FieldForm form, uint32_t value) {
  StartLine(out, label);
  if (textLength) TextPut(*out.text, text, textLength);
  if (!showValue) return;
  if (textLength) TextPut(*out.text, " (", 2);
  PutValue(*out.text, form, value);
  if (textLength) TextChar(*out.text, ')');
}

// Room a composed line may take past its label and text: "\n", the blanks,
// ": ", " (", "-" and ten digits or "0x" and eight, ")".
constexpr uint32_t kLineFrame = 1 + kIndentMax + 2 + 2 + 12 + 1;

// One line composed in one piece straight into the builder: "\n", the
// indent, "label: ", the text and, with showValue, " (value)" after a text
// or the value alone without one. This runs for nearly every field.
inline __attribute__((always_inline)) void PutLine(const FieldOut& out, std::string_view label, const char* text,
                                                   size_t textLength, bool showValue, FieldForm form,
                                                   uint32_t value) {
  TextBuilder& b = *out.text;
  size_t most = kLineFrame + label.size() + textLength;
  if (most > TextRoom(b) || out.indent > kIndentMax) {
    PutLineInPieces(out, label, text, textLength, showValue, form, value);
    return;
  }
  char* p = b.buffer + b.length;
  uint32_t n = 0;
  p[n++] = '\n';
  std::memcpy(p + n, kBlanks, kIndentMax);
  n += out.indent;
  CopyShort(p + n, label.data(), label.size());
  n += static_cast<uint32_t>(label.size());
  p[n++] = ':';
  p[n++] = ' ';
  CopyShort(p + n, text, textLength);
  n += static_cast<uint32_t>(textLength);
  if (showValue) {
    if (textLength) {
      p[n++] = ' ';
      p[n++] = '(';
    }
    uint32_t digits = form == kFormHex8 ? 2 : form == kFormHex16 ? 4 : form == kFormHex32 ? 8 : 0;
    if (digits && digits < 8 && value >> (4 * digits)) {
      // Wider than its form: every digit, as the JSON side writes it.
      p[n++] = '0';
      p[n++] = 'x';
      n += FormatHex(p + n, value, digits, HexCase::kLower);
    } else if (digits) {
      p[n++] = '0';
      p[n++] = 'x';
      for (uint32_t shift = 4 * digits; shift;) {  // two digits at a time
        shift -= 8;
        uint32_t pair = (value >> shift) & 0xFF;
        p[n] = kHexLowerDigits[pair >> 4];
        p[n + 1] = kHexLowerDigits[pair & 0x0F];
        n += 2;
      }
    } else {
      if (form == kFormSigned && static_cast<int32_t>(value) < 0) {
        p[n++] = '-';
        value = 0u - value;
      }
      n += FormatUnsigned(p + n, value, 1);
    }
    if (textLength) p[n++] = ')';
  }
  b.length += n;
}

}  // namespace

void FieldCode(const FieldOut& out, const FieldName& name, uint32_t value, std::string_view text) {
  if (FieldsGathered(out.mode)) AddCodeJson(name, name.form, value);
  if (!FieldsAsLines(out.mode)) return;
  ++fieldLinesWritten;
  PutLine(out, name.label, text.data(), text.size(), true, name.form, value);
}

void FieldFlag(const FieldOut& out, const FieldName& name, bool set, std::string_view text) {
  if (FieldsGathered(out.mode)) AddCodeJson(name, name.form, set ? 1u : 0u);
  if (!FieldsAsLines(out.mode)) return;
  ++fieldLinesWritten;
  PutLine(out, name.label, text.data(), text.size(), false, name.form, 0);
}

void FieldText(const FieldOut& out, const FieldName& name, ByteView characters) {
  if (FieldsGathered(out.mode)) AddJson(name, WriteString, &characters);
  if (!FieldsAsLines(out.mode)) return;
  ++fieldLinesWritten;
  if (characters.size)
    PutLine(out, name.label, reinterpret_cast<const char*>(characters.data), characters.size, false, name.form, 0);
  else
    PutLine(out, name.label, "(empty)", 7, false, name.form, 0);
}

namespace {

void WriteIa5(TextBuilder& text, const void* p) {
  const ByteView& v = *static_cast<const ByteView*>(p);
  TextChar(text, '"');
  uint32_t plain = 0;
  for (uint32_t i = 0; i <= v.size; ++i) {
    if (i < v.size && v.data[i] < 0x80) continue;
    JsonEscaped(text, reinterpret_cast<const char*>(v.data + plain), i - plain);
    if (i < v.size) TextPut(text, "\xEF\xBF\xBD", 3);
    plain = i + 1;
  }
  TextChar(text, '"');
}

}  // namespace

void FieldIa5Text(const FieldOut& out, const FieldName& name, ByteView characters) {
  bool outside = false;
  for (uint32_t i = 0; i < characters.size; ++i) outside |= characters.data[i] >= 0x80;
  if (!outside) {
    FieldText(out, name, characters);
    return;
  }
  if (FieldsGathered(out.mode)) AddJson(name, WriteIa5, &characters);
  if (!FieldsAsLines(out.mode)) return;
  ++fieldLinesWritten;
  StartLine(out, name.label);
  for (uint32_t i = 0; i < characters.size; ++i) {
    uint8_t c = characters.data[i];
    if (c < 0x80 && c != '\\') {
      TextChar(*out.text, static_cast<char>(c));
      continue;
    }
    TextPut(*out.text, "\\x", 2);
    TextHexLower(*out.text, c, 2);
  }
  TextPuts(*out.text, " [not IA5]");
}

void FieldBytes(const FieldOut& out, const FieldName& name, ByteView bytes) {
  if (FieldsGathered(out.mode)) AddJson(name, WriteBytes, &bytes);
  if (!FieldsAsLines(out.mode)) return;
  ++fieldLinesWritten;
  if (!bytes.size) {
    PutLine(out, name.label, "(empty)", 7, false, name.form, 0);
    return;
  }
  // "Name:" and " xx" per byte.
  StartLine(out, name.label, ":");
  HexRun(*out.text, bytes, HexCase::kLower);
}

void FieldPresent(const FieldOut& out, const FieldName& name) {
  if (FieldsGathered(out.mode)) AddCodeJson(name, kFormNull, 0);
  if (!FieldsAsLines(out.mode)) return;
  ++fieldLinesWritten;
  StartLine(out, name.label, "");
}

constexpr FieldName kMalformed = {"", "vorn.malformed", kFormBoolean};

void FieldMalformed(const FieldOut& out) {
  if (FieldsGathered(out.mode)) AddJson(kMalformed, WriteTrue, nullptr);
  if (!FieldsAsLines(out.mode)) return;
  ++fieldLinesWritten;
  StartLine(out, "[malformed]", "");
}

void FieldHeading(const FieldOut& out, std::string_view label) {
  if (!FieldsAsLines(out.mode)) return;
  StartLine(out, label, ":");
}

void FieldTruncated(const FieldOut& out) {
  if (FieldsGathered(out.mode)) AddJson(kTruncated, WriteTrue, nullptr);
  if (!FieldsAsLines(out.mode)) return;
  ++fieldLinesWritten;
  StartLine(out, "[truncated]", "");
}

namespace {

// A mark in the top bit of each of the eight bytes that does not stand as it
// is in a JSON string (below 0x20, '"', '\\', 0x7F and above). Each byte is
// looked at in its lower seven bits, where the sums below carry into no
// other byte.
inline uint64_t EscapedBytes(uint64_t v) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull, kLow = ~kHigh;
  uint64_t low = v & kLow;
  uint64_t plain = (low + kOnes * 0x60)              // at least 0x20
                   & ((low ^ (kOnes * '"')) + kLow)  // not '"'
                   & ((low ^ (kOnes * '\\')) + kLow) // not '\\'
                   & ~(low + kOnes);                 // not 0x7F
  return (v | ~plain) & kHigh;
}

}  // namespace

namespace {

// One character's escape at `to` (six bytes at most): its length.
inline uint32_t PutEscape(char* to, uint8_t c) {
  if (c == '"' || c == '\\') {
    to[0] = '\\';
    to[1] = static_cast<char>(c);
    return 2;
  }
  if (c == '\n' || c == '\t') {
    to[0] = '\\';
    to[1] = c == '\n' ? 'n' : 't';
    return 2;
  }
  if (c < 0x20 || c == 0x7F) {
    std::memcpy(to, "\\u00", 4);
    to[4] = kHexLowerDigits[c >> 4];
    to[5] = kHexLowerDigits[c & 0x0F];
    return 6;
  }
  to[0] = static_cast<char>(0xC0 | c >> 6);
  to[1] = static_cast<char>(0x80 | (c & 0x3F));
  return 2;
}

// JsonEscaped straight into the builder, which has room for the longest
// result and eight bytes more: each eight bytes are copied whole, and the
// text goes on after the plain ones among them.
void JsonEscapedInPlace(TextBuilder& out, const char* text, uint32_t length) {
  char* to = out.buffer + out.length;
  uint32_t i = 0;
  while (length - i >= 8) {
    uint64_t v;
    std::memcpy(&v, text + i, 8);
    std::memcpy(to, &v, 8);
    uint64_t marks = EscapedBytes(v);
    if (!marks) {
      i += 8;
      to += 8;
      continue;
    }
    uint32_t plain = static_cast<uint32_t>(std::countr_zero(marks)) >> 3;
    to += plain;
    i += plain;
    to += PutEscape(to, static_cast<uint8_t>(text[i]));
    ++i;
  }
  for (; i < length; ++i) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\')
      *to++ = static_cast<char>(c);
    else
      to += PutEscape(to, c);
  }
  out.length = static_cast<uint32_t>(to - out.buffer);
}

}  // namespace

void JsonEscaped(TextBuilder& out, const char* text, uint32_t length, JsonHighBytes high) {
  if constexpr (std::endian::native == std::endian::little) {
    if (high == kJsonHighLatin1 && TextRoom(out) / 6 > length + 2) {
      JsonEscapedInPlace(out, text, length);
      return;
    }
  }
  uint32_t plain = 0;  // start of the run of characters that stand as they are
  for (uint32_t i = 0; i < length; ++i) {
    // Eight bytes at a time to the next one that needs escaping.
    if constexpr (std::endian::native == std::endian::little) {
      while (length - i >= 8) {
        uint64_t v;
        std::memcpy(&v, text + i, 8);
        uint64_t marks = EscapedBytes(v);
        if (marks) {
          i += static_cast<uint32_t>(std::countr_zero(marks)) >> 3;
          break;
        }
        i += 8;
      }
      if (i >= length) break;
    }
    uint8_t c = static_cast<uint8_t>(text[i]);
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') continue;
    if (c > 0x7F && high == kJsonHighAsTheyAre) continue;
    if (i > plain) TextPut(out, text + plain, i - plain);
    plain = i + 1;
    if (c == '"' || c == '\\') {
      TextChar(out, '\\');
      TextChar(out, static_cast<char>(c));
    } else if (c == '\n') {
      TextPut(out, "\\n", 2);
    } else if (c == '\t') {
      TextPut(out, "\\t", 2);
    } else if (c < 0x20 || c == 0x7F) {
      TextPut(out, "\\u00", 4);
      TextHexLower(out, c, 2);
    } else {
      TextChar(out, static_cast<char>(0xC0 | c >> 6));
      TextChar(out, static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  if (length > plain) TextPut(out, text + plain, length - plain);
}

void JsonString(TextBuilder& out, const char* text, uint32_t length, JsonHighBytes high) {
  TextChar(out, '"');
  JsonEscaped(out, text, length, high);
  TextChar(out, '"');
}

namespace {

// The fields grouped by key in one pass: a small open-addressing table from
// the key's text to its group, each group a chain of its fields in order.
constexpr uint32_t kKeySlots = 2 * kJsonFieldsMax;
// Can never be a field index, as those stay below kJsonFieldsMax; its two 0xFF bytes let a memset
// mark every slot empty.
constexpr uint16_t kNoField = 0xFFFF;

// Each key's hash and its text as written, `,"key":`, taken once: a key is
// text that stays while the program runs, so its place names it. A place
// that shares a memo slot with another is measured again. The written texts
// stay in a fixed room; once it is full a key is written from its text.
struct KeyMemo {
  const char* key;
  uint32_t hash;
  uint32_t length;
  const char* written;  // `,"key":`, or null
};
constexpr uint32_t kKeyMemoSlots = 4096;
KeyMemo keyMemo[kKeyMemoSlots];
constexpr uint32_t kWrittenKeysRoom = 65536;
char writtenKeys[kWrittenKeysRoom];
uint32_t writtenKeysUsed = 0;

const KeyMemo& KeyOf(const char* key) {
  uintptr_t place = reinterpret_cast<uintptr_t>(key);
  KeyMemo& m = keyMemo[static_cast<uint32_t>((place * 0x9E3779B97F4A7C15ull) >> 52) & (kKeyMemoSlots - 1)];
  if (m.key != key) {
    uint32_t h = 2166136261u;
    uint32_t n = 0;
    for (; key[n]; ++n) h = (h ^ static_cast<uint8_t>(key[n])) * 16777619u;
    const char* written = nullptr;
    if (n + 4 <= kWrittenKeysRoom - writtenKeysUsed) {
      char* to = writtenKeys + writtenKeysUsed;
      to[0] = ',';
      to[1] = '"';
      std::memcpy(to + 2, key, n);
      to[n + 2] = '"';
      to[n + 3] = ':';
      writtenKeysUsed += n + 4;
      written = to;
    }
    m = KeyMemo{key, h, n, written};
  }
  return m;
}

// A key or a value, nearly always short, copied without a call.
inline void PutShort(TextBuilder& out, const char* text, uint32_t n) {
  if (n > 32 || n > TextRoom(out)) {
    TextPut(out, text, n);
    return;
  }
  CopyShort(out.buffer + out.length, text, n);
  out.length += n;
}

}  // namespace

void WriteJsonFields(TextBuilder& out, const JsonFields& fields) {
  uint16_t slotFirst[kKeySlots];  // the first field of the key in the slot
  uint16_t last[kJsonFieldsMax];  // per first field: the last field of its group
  uint16_t next[kJsonFieldsMax];  // the next field with the same key
  uint16_t count[kJsonFieldsMax];
  bool first[kJsonFieldsMax];
  std::memset(slotFirst, 0xFF, sizeof slotFirst);
  uint32_t keyLength[kJsonFieldsMax];
  const char* keyWritten[kJsonFieldsMax];
  for (uint32_t i = 0; i < fields.count; ++i) {
    const char* key = fields.field[i].key;
    const KeyMemo& memo = KeyOf(key);
    keyLength[i] = memo.length;
    keyWritten[i] = memo.written;
    uint32_t slot = memo.hash % kKeySlots;
    while (slotFirst[slot] != kNoField && !SameKey(fields.field[slotFirst[slot]].key, key)) slot = (slot + 1) % kKeySlots;
    next[i] = kNoField;
    uint16_t head = slotFirst[slot];
    first[i] = head == kNoField;
    if (first[i]) {
      slotFirst[slot] = static_cast<uint16_t>(i);
      last[i] = static_cast<uint16_t>(i);
      count[i] = 1;
    } else {
      next[last[head]] = static_cast<uint16_t>(i);
      last[head] = static_cast<uint16_t>(i);
      ++count[head];
    }
  }
  for (uint32_t i = 0; i < fields.count; ++i) {
    if (!first[i]) continue;
    if (keyWritten[i]) {
      PutShort(out, keyWritten[i], keyLength[i] + 4);
    } else {
      TextPut(out, ",\"", 2);
      PutShort(out, fields.field[i].key, keyLength[i]);
      TextPut(out, "\":", 2);
    }
    if (count[i] > 1) TextChar(out, '[');
    for (uint32_t j = i; j != kNoField; j = next[j]) {
      if (j != i) TextChar(out, ',');
      PutShort(out, fields.value + fields.field[j].start, fields.field[j].length);
    }
    if (count[i] > 1) TextChar(out, ']');
  }
  if (fields.dropped) TextPuts(out, ",\"vorn.fields_dropped\":true");
}
