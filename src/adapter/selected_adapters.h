// The adapters chosen for tracing: one handle per row. The row number indexes
// every per-adapter table.
#pragma once

#include <cstdint>

constexpr uint32_t kMaxAdapters = 80;

struct SelectedAdaptersTable {
  uint32_t handle[kMaxAdapters] = {};
  uint16_t count = 0;
};

extern SelectedAdaptersTable selectedAdapters;

// The controller number of a row: the handle of its adapter (0 for a row
// beyond the table).
inline uint32_t ControllerOfRow(uint32_t row) { return row < kMaxAdapters ? selectedAdapters.handle[row] : 0; }
