// The open selective-trace window of a session and the lines at its edges.
#pragma once

#include <cstdint>

constexpr uint32_t kSelectiveNumberSize = 49;

// Held by the session.
struct SelectiveWindow {
  bool active = false;
  uint8_t channel = 0;
  bool outgoing = false;
  char number[kSelectiveNumberSize] = {};  // the remote number, zero-terminated
};

// Opens the window on a call: channel, direction and up to 48 digits of the
// remote number.
void OpenWindow(SelectiveWindow& window, uint8_t channel, bool outgoing, const char* digits, uint32_t length);

// The begin or end line of the window with the given controller number.
void PrintSelectiveWindowLine(const SelectiveWindow& window, uint32_t number, bool begin);
