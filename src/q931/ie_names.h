// Names of information elements by key (codeset * 256 + identifier).
#pragma once

#include <cstdint>

// The element's name, or nullptr when the key has none.
const char* InformationElementName(uint16_t key);
