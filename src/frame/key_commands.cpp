#include "frame/key_commands.h"

#include "frame/help_text.h"

// Placeholder until the keyboard commands land: q and ? only.
int HandleKey(uint16_t key) {
  if (key == 'q') return 1;
  if (key == '?') PrintHelp();
  return 0;
}
