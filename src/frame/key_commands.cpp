#include "frame/key_commands.h"

// Placeholder until the keyboard commands land: only q is known.
int HandleKey(uint16_t key) { return key == 'q' ? 1 : 0; }
