// Helpers of the facility tests: octets in, decoded text out, and expected
// text written as (depth, text) lines.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "common/text_out.h"
#include "facility/facility_decoder.h"

inline TextOut& TestOut() {
  static TextOut out;
  out.file = nullptr;
  out.length = 0;
  return out;
}

inline std::string TextOf(const TextOut& out) { return std::string(out.buffer, out.length); }

inline std::vector<uint8_t> Octets(const std::string& hex) {
  std::vector<uint8_t> v;
  std::string digits;
  for (char c : hex)
    if (c != ' ') digits += c;
  for (size_t i = 0; i + 1 < digits.size(); i += 2) v.push_back(static_cast<uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
  return v;
}

// Decodes a facility element given from its length octet on.
inline std::string DecodeElement(const std::vector<uint8_t>& element) {
  TextOut& out = TestOut();
  DecodeFacility(out, MakeByteView(element.data(), static_cast<uint32_t>(element.size())));
  return TextOf(out);
}

// Decodes "profile components...": the length octet is added in front.
inline std::string DecodeContents(const std::string& hex) {
  std::vector<uint8_t> element = Octets(hex);
  element.insert(element.begin(), static_cast<uint8_t>(element.size()));
  return DecodeElement(element);
}

// One facility line: newline, 29 blanks plus one per depth, the text.
inline std::string Line(int depth, const std::string& text) { return "\n" + std::string(29 + depth, ' ') + text; }

inline std::string Lines(std::initializer_list<std::pair<int, std::string>> lines) {
  std::string s;
  for (const auto& l : lines) s += Line(l.first, l.second);
  return s;
}

// A dump line as the printer writes it: offset, 16 cells, characters.
inline std::string DumpLine(int depth, const std::string& hex, unsigned offset = 0, const std::string& label = "") {
  std::vector<uint8_t> v = Octets(hex);
  char head[16];
  snprintf(head, sizeof head, "[%04x]", offset);
  std::string cells, chars;
  for (size_t i = 0; i < 16; ++i) {
    if (i < v.size()) {
      char cell[4];
      snprintf(cell, sizeof cell, " %02x", v[i]);
      cells += cell;
      chars += (v[i] >= 0x30 && v[i] <= 0x7F) ? static_cast<char>(v[i]) : '.';
    } else {
      cells += "   ";
    }
  }
  return Line(depth, label + head + cells + " " + chars);
}
