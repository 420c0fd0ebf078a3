#include "report_records.h"

#include <cstdint>
#include <cstdlib>

namespace decodetest {

namespace {

int DigitValue(char c) {
  static const std::string digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_";
  size_t at = digits.find(c);
  return at == std::string::npos ? 0 : static_cast<int>(at);
}

// The block's characters: UTF-8 of ISO 8859-1 back to one byte each.
std::string Characters(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    if (b >= 0xC0 && i + 1 < utf8.size()) {
      out += static_cast<char>((b & 0x1F) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
      ++i;
    } else {
      out += static_cast<char>(b);
    }
  }
  return out;
}

std::string Unpack(const std::string& packed) {
  std::string out;
  for (size_t i = 0; i < packed.size(); ++i) {
    if (packed[i] != '~') {
      out += packed[i];
    } else if (i + 1 < packed.size() && packed[i + 1] == '!') {
      out += '~';
      ++i;
    } else if (i + 4 < packed.size()) {
      size_t length = DigitValue(packed[i + 1]) + 6u;
      size_t distance = (DigitValue(packed[i + 2]) << 12 | DigitValue(packed[i + 3]) << 6 | DigitValue(packed[i + 4])) + 1u;
      for (size_t k = 0; k < length; ++k) out += distance <= out.size() ? out[out.size() - distance] : '?';
      i += 4;
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> ReportMessageRecords(const std::string& page) {
  static const std::string open = "<script type=\"text/plain\" class=\"pack\" data-n=\"";
  std::vector<std::string> records;
  for (size_t at = page.find(open); at != std::string::npos; at = page.find(open, at)) {
    size_t start = page.find("\">", at) + 2;
    size_t end = page.find("</script>", start);
    std::string text = Unpack(Characters(page.substr(start, end - start)));
    if (text.size() != std::strtoul(page.c_str() + at + open.size(), nullptr, 10)) records.push_back("(block length wrong)");
    for (size_t from = 0; from < text.size();) {
      size_t line = text.find('\n', from);
      if (line == std::string::npos) line = text.size();
      records.push_back(text.substr(from, line - from));
      from = line + 1;
    }
    at = end;
  }
  return records;
}

}  // namespace decodetest
