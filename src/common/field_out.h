// Named fields of a decoded record, written in one of two forms: indented
// lines under the line they belong to ("Name: text (value)", vorn-decode -V)
// or gathered for the entry's JSON object under Wireshark's field names, in
// the value forms of tshark -T ek (vorn-decode --json). A field printer
// writes each field once and never knows which form it feeds.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/byte_view.h"
#include "common/text_out.h"

// How a field's value stands in JSON.
enum FieldForm : uint8_t {
  kFormDecimal,  // "17"
  kFormHex8,     // "0x08"
  kFormHex16,    // "0x0008"
  kFormHex32,    // "0x00000008"
  kFormBoolean,  // true / false
  kFormText,     // a string
  kFormBytes,    // "7b:01"
  kFormSigned,   // "-3": the value is a 32-bit two's-complement number
  kFormNull,     // null: the field only marks that an element is there
};

// One field: the name on its -V line and its JSON key (Wireshark's field
// name where Wireshark has one, otherwise vorn.*). The key's text stays the
// same while the program runs (a literal or a table's): the JSON writer
// knows a key by where it stands.
struct FieldName {
  std::string_view label;
  const char* key;
  FieldForm form;
};

// kFieldsBoth: the lines, and the fields gathered too (a display filter
// over the fields of entries printed with -V).
enum FieldMode : uint8_t { kFieldsOff = 0, kFieldsLines = 1, kFieldsJson = 2, kFieldsBoth = 3 };

inline bool FieldsAsLines(FieldMode mode) { return (mode & kFieldsLines) != 0; }
inline bool FieldsGathered(FieldMode mode) { return (mode & kFieldsJson) != 0; }

// Where fields go. Lines: into `text`, each on a new line indented by
// `indent` blanks. JSON: into the entry's field collection.
struct FieldOut {
  FieldMode mode = kFieldsOff;
  TextBuilder* text = nullptr;
  uint32_t indent = 0;
};

inline FieldOut FieldsNested(const FieldOut& out, uint32_t deeper) {
  FieldOut nested = out;
  nested.indent += deeper;
  return nested;
}

// "Name: text (value)", or "Name: value" without a text.
// The text's length is taken where the call is, so that a literal's costs nothing.
void FieldCode(const FieldOut& out, const FieldName& name, uint32_t value, std::string_view text);
inline void FieldCode(const FieldOut& out, const FieldName& name, uint32_t value, const char* text) {
  FieldCode(out, name, value, text ? std::string_view(text, __builtin_strlen(text)) : std::string_view());
}
// "Name: text": a set or clear bit with the text of its state.
void FieldFlag(const FieldOut& out, const FieldName& name, bool set, std::string_view text);
inline void FieldFlag(const FieldOut& out, const FieldName& name, bool set, const char* textSet,
                      const char* textClear) {
  const char* text = set ? textSet : textClear;
  FieldFlag(out, name, set, std::string_view(text, __builtin_strlen(text)));
}
// "Name: the characters" (as they stand; JSON escapes them).
void FieldText(const FieldOut& out, const FieldName& name, ByteView characters);
// IA5 characters (Display, Keypad): an octet outside IA5 (above 0x7F) is
// written "\xe9" on the line, which ends with " [not IA5]"; in JSON it is
// U+FFFD, as Wireshark reads such text.
void FieldIa5Text(const FieldOut& out, const FieldName& name, ByteView characters);
// "Name: 01 02 03" (JSON: "01:02:03").
void FieldBytes(const FieldOut& out, const FieldName& name, ByteView bytes);
// "Name" alone (JSON: null): an element that is there, with no value of its
// own (an ASN.1 NULL, or a SEQUENCE whose fields follow).
void FieldPresent(const FieldOut& out, const FieldName& name);
// "[malformed]": the octets do not fit the layout they should have.
void FieldMalformed(const FieldOut& out);
// A heading line "Name:" for the nested fields that follow (nothing in JSON).
void FieldHeading(const FieldOut& out, std::string_view label);
// "[truncated]": the element or message ends before its fields do.
void FieldTruncated(const FieldOut& out);

// The fields gathered for one JSON object: fixed room, filled by the printers
// while an entry is decoded, written out and cleared once per entry.
constexpr uint32_t kJsonFieldsMax = 256;
constexpr uint32_t kJsonValueRoom = 16384;

struct JsonField {
  const char* key;
  uint32_t start;   // of the JSON value text in JsonFields::value
  uint32_t length;
  FieldForm form;   // how the value text reads (for a display filter)
};

struct JsonFields {
  JsonField field[kJsonFieldsMax];
  uint32_t count = 0;
  char value[kJsonValueRoom];
  uint32_t used = 0;
  bool dropped = false;  // fields that found no room
};

extern JsonFields entryFields;
// Field lines written so far (headings left out): each stands for one JSON
// field, which the tests check.
extern uint64_t fieldLinesWritten;

// Where fields come from, for leaving out the printers of fields nobody asks
// for: a message's header, its information elements (the Facility element's
// apart), a D-channel frame's address and control fields, the records of the
// adapter's interfaces.
enum FieldScope : uint8_t {
  kScopeHeader = 1,
  kScopeElements = 2,
  kScopeFrame = 4,
  kScopeRecords = 8,
  kScopeFacility = 16,
  kScopeAll = 31,
};
// The scopes gathered while the fields are not printed as lines as well.
extern uint8_t jsonFieldScopes;

// Whether the printers of a scope run: the fields are on, and printed as
// lines or gathered for a scope that is wanted.
inline bool FieldScopeOn(FieldMode mode, FieldScope scope) {
  return mode != kFieldsOff && (FieldsAsLines(mode) || (jsonFieldScopes & scope));
}

// Only the fields this says yes to are gathered (a display filter's fields
// when nothing else needs the rest); null: every field.
extern bool (*jsonFieldWanted)(const char* key);

inline void ClearJsonFields(JsonFields& fields) {
  fields.count = 0;
  fields.used = 0;
  fields.dropped = false;
}

// `,"key":value` for every key in the order of its first field; a key given
// several times gets an array of its values, as tshark -T ek writes them.
void WriteJsonFields(TextBuilder& out, const JsonFields& fields);

// What bytes above 0x7F of a text are: ISO 8859-1 characters (the texts of
// trace entries and of the messages they carry), or bytes of the system's
// own encoding that stand as they are (file names, names the user gave).
enum JsonHighBytes : uint8_t { kJsonHighLatin1, kJsonHighAsTheyAre };

// The characters as the contents of a JSON string (without the quotes):
// quotes, backslashes and control characters escaped, bytes above 0x7F read
// as Latin-1 and written in UTF-8 (or left as they are). The one JSON string
// escaper of the programs.
void JsonEscaped(TextBuilder& out, const char* text, uint32_t length, JsonHighBytes high = kJsonHighLatin1);

// The same with its quotes.
void JsonString(TextBuilder& out, const char* text, uint32_t length, JsonHighBytes high = kJsonHighLatin1);
