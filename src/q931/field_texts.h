// Texts of the codes that several elements' fields share.
#pragma once

#include <cstdint>

const char* CodingStandardText(uint32_t coding);  // 2 bits
const char* LocationText(uint32_t location);      // 4 bits, cause and progress indicator
