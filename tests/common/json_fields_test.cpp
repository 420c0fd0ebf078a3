// The JSON side of the field output: the escaping of a string's characters
// at every place in a run, and the grouping of fields by their key's text.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/field_out.h"

namespace {

// The escaping, byte by byte, as JSON wants it.
std::string Expected(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    char hex[8];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      snprintf(hex, sizeof hex, "\\u00%02x", c);
      out += hex;
    } else if (c >= 0x80) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Escaped into a builder with `room` bytes left (the longest result always fits).
std::string Escaped(const std::string& text, uint32_t room = 4096) {
  char storage[4096];
  TextBuilder out(storage, room);
  JsonEscaped(out, text.data(), static_cast<uint32_t>(text.size()));
  return std::string(out.buffer, out.length);
}

}  // namespace

// Each byte that needs escaping, and its plain neighbours, at every place
// of runs longer and shorter than the eight bytes looked at together.
TEST(JsonFields, EscapingAtEveryPlace) {
  const unsigned char special[] = {0x00, 0x01, 0x09, 0x0A, 0x1F, '"', '\\', 0x7F, 0x80, 0xE9, 0xFF,
                                   0x20, 0x21, 0x5B, 0x5D, 0x7E};
  for (unsigned char c : special) {
    for (size_t length = 1; length <= 26; ++length) {
      for (size_t at = 0; at < length; ++at) {
        std::string text(length, 'a');
        text[at] = static_cast<char>(c);
        if (at + 9 < length) text[at + 9] = '"';  // a second one in the next eight
        EXPECT_EQ(Escaped(text), Expected(text)) << "byte " << int(c) << " at " << at << " of " << length;
        // Little room: piece by piece.
        EXPECT_EQ(Escaped(text, static_cast<uint32_t>(6 * length)), Expected(text)) << "byte " << int(c) << " at " << at;
      }
    }
  }
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Escaped(all + all.substr(3)), Expected(all + all.substr(3)));
  EXPECT_EQ(Escaped(all, 6 * 256), Expected(all));
}

// Fields whose keys have the same text at different places are one key
// (an array of their values, in order); the key's text is written whole.
TEST(JsonFields, KeysGroupedByTheirText) {
  static const char first[] = "q931.ie.len";
  static char second[] = "q931.ie.len";  // the same text elsewhere
  static const char other[] = "q931.message_type";
  const FieldName a = {"Length", first, kFormDecimal};
  const FieldName b = {"Length", second, kFormDecimal};
  const FieldName c = {"Message type", other, kFormHex8};
  ClearJsonFields(entryFields);
  FieldOut out;
  out.mode = kFieldsJson;
  FieldCode(out, a, 3, "");
  FieldCode(out, c, 5, "SETUP");
  FieldCode(out, b, 12, "");
  FieldCode(out, a, 4294967295u, "");
  char storage[1024];
  TextBuilder json(storage, sizeof storage);
  WriteJsonFields(json, entryFields);
  EXPECT_EQ(std::string(json.buffer, json.length),
            ",\"q931.ie.len\":[\"3\",\"12\",\"4294967295\"],\"q931.message_type\":\"0x05\"");
  ClearJsonFields(entryFields);
}

// A value wider than its hex form keeps every digit, in the line as in the
// JSON field; one that fits keeps the form's width.
TEST(JsonFields, HexValueWiderThanItsFormKeepsItsDigits) {
  static const char key[] = "q931.message_type";
  const FieldName name = {"Message type", key, kFormHex8};
  struct Case {
    uint32_t value;
    const char* line;
    const char* json;
  } cases[] = {
      {0x05, "\nMessage type: SETUP (0x05)", ",\"q931.message_type\":\"0x05\""},
      {0xFF, "\nMessage type: SETUP (0xff)", ",\"q931.message_type\":\"0xff\""},
      {0x100, "\nMessage type: SETUP (0x100)", ",\"q931.message_type\":\"0x100\""},
      {0x1234, "\nMessage type: SETUP (0x1234)", ",\"q931.message_type\":\"0x1234\""},
  };
  for (const Case& c : cases) {
    char lineStorage[256];
    TextBuilder line(lineStorage, sizeof lineStorage);
    FieldOut out;
    out.mode = kFieldsBoth;
    out.text = &line;
    ClearJsonFields(entryFields);
    FieldCode(out, name, c.value, "SETUP");
    char jsonStorage[256];
    TextBuilder json(jsonStorage, sizeof jsonStorage);
    WriteJsonFields(json, entryFields);
    EXPECT_EQ(std::string(line.buffer, line.length), c.line) << c.value;
    EXPECT_EQ(std::string(json.buffer, json.length), c.json) << c.value;
  }
  ClearJsonFields(entryFields);
}
