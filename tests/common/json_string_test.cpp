// The one JSON string escaper (common/field_out.h): what --json, --calls=json
// and --expert=json write for the texts of a trace and for file names.
#include <gtest/gtest.h>

#include <string>

#include "common/field_out.h"
#include "common/text_out.h"

namespace {

std::string Escaped(const std::string& text, JsonHighBytes high) {
  TextLine line;
  TextClear(line);
  JsonString(line, text.data(), static_cast<uint32_t>(text.size()), high);
  return std::string(line.buffer, line.length);
}

TEST(JsonString, EscapesWhatAJsonStringCannotHold) {
  struct Case {
    std::string text;
    JsonHighBytes high;
    std::string json;
  };
  const Case cases[] = {
      {"0301 555", kJsonHighLatin1, "\"0301 555\""},
      {"a\"b\\c", kJsonHighLatin1, "\"a\\\"b\\\\c\""},
      {"line\nnext\ttab\x01\x7f", kJsonHighLatin1, "\"line\\nnext\\ttab\\u0001\\u007f\""},
      // A trace's text is ISO 8859-1: each byte above 0x7F is one character.
      {"M\xfcller \xe4", kJsonHighLatin1, "\"M\xc3\xbcller \xc3\xa4\""},
      // A file name is the system's bytes: they stand as they are.
      {"/tmp/M\xc3\xbcller.pcap", kJsonHighAsTheyAre, "\"/tmp/M\xc3\xbcller.pcap\""},
      {"a\"\n\xc3\xbc", kJsonHighAsTheyAre, "\"a\\\"\\n\xc3\xbc\""},
      // Long runs go eight bytes at a time; the escape after them is found.
      {std::string(37, 'x') + "\"" + std::string(9, 'y'), kJsonHighLatin1,
       "\"" + std::string(37, 'x') + "\\\"" + std::string(9, 'y') + "\""},
  };
  for (const Case& c : cases) EXPECT_EQ(Escaped(c.text, c.high), c.json) << c.text;
}

}  // namespace
