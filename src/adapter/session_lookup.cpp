/*
 * Scans the selected adapters' rows in order; handle 0 falls back to row 0 only after no row
 * matched it, even with an empty table.
 */
#include "adapter/session_lookup.h"

#include <cstdio>

#include "adapter/driver_channel.h"
#include "adapter/selected_adapters.h"
#include "common/console_line.h"

uint32_t FindSessionByHandle(uint16_t handle) {
  for (uint32_t row = 0; row < selectedAdapters.count && row < kMaxAdapters; ++row)
    if (selectedAdapters.handle[row] == handle) return row;
  if (handle == 0) return 0;
  ConsoleLineEnd();
  fputs("Error: IdiHandle not found\n", stdout);
  ExitProgram(1);
}
