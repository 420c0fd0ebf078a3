// Finding the row of an adapter from the handle in an indication.
#pragma once

#include <cstdint>

// The first row of SelectedAdapters whose handle equals the value. When none
// does, 0 gives row 0; any other value prints "Error: IdiHandle not found" on
// standard output and ends through ExitProgram(1).
uint32_t FindSessionByHandle(uint16_t handle);
