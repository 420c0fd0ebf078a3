// Name tables: constexpr arrays next to the code that prints them, looked up
// by one helper that returns the caller's fallback for a code the table does
// not hold. Lookups never return a pointer into a static result buffer.
#pragma once

#include <cstddef>
#include <cstdint>

struct CodeName {
  uint32_t code;
  const char* name;
};

// Table of (code, name) pairs in any order.
template <size_t N>
constexpr const char* NameOf(const CodeName (&table)[N], uint32_t code, const char* fallback) {
  for (size_t i = 0; i < N; ++i)
    if (table[i].code == code) return table[i].name;
  return fallback;
}

// Table indexed by the code itself; a null entry counts as missing.
template <size_t N>
constexpr const char* NameAt(const char* const (&table)[N], uint32_t index, const char* fallback) {
  if (index >= N || table[index] == nullptr) return fallback;
  return table[index];
}
