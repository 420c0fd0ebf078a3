// Cause texts of the cause element, one table of 128 per signalling variant,
// indexed by the 7-bit cause value.
#pragma once

#include <cstdint>

#include "common/text_out.h"

constexpr uint32_t kCauseValues = 128;

// A table of texts by cause value; a null entry has no text.
struct CauseTextTable {
  const char* text[kCauseValues];
};

// The text of a cause value (masked to 7 bits), or nullptr when it has none:
// the caller then prints the value in decimal.
const char* Q931CauseText(uint8_t value);
const char* Tr6CauseText(uint8_t value);

// Whether the discriminator has a table of cause texts (Q.931 and 1TR6).
bool HasCauseTexts(uint8_t discriminator);

// The text of a cause value under the discriminator's table, or nullptr when
// it has none (the value is then shown in decimal).
const char* CauseTextFor(uint8_t discriminator, uint8_t value);

// "cause N" and its text when it has one ("cause 17 User busy"): the cause
// of a call or a message as the call modes and the findings name it.
void PutCauseNamed(TextBuilder& out, uint8_t discriminator, uint8_t value);
