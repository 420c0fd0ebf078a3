// Test inputs written as hex text.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// "01 02 ff" and the like; anything but hex digits is skipped.
inline std::vector<uint8_t> HexToBytes(const std::string& hex) {
  std::vector<uint8_t> bytes;
  int high = -1;
  for (char c : hex) {
    int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (v < 0) continue;
    if (high < 0) {
      high = v;
    } else {
      bytes.push_back(static_cast<uint8_t>(high * 16 + v));
      high = -1;
    }
  }
  return bytes;
}

// Signed value of the cells of a facility dump line "[0000] 0e ...".
inline long DumpLineValue(const std::string& line) {
  std::istringstream in(line.substr(line.find(']') + 1, 48));
  std::string cell;
  long value = 0;
  bool first = true;
  while (in >> cell) {
    long octet = std::stol(cell, nullptr, 16);
    if (first && (octet & 0x80)) value = -1;
    value = value * 256 + octet;
    first = false;
  }
  return value;
}
