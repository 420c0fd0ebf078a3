// Operation values: a catalogue number (the family of supplementary services
// the value was recognised in) and the value, and the names per catalogue.
#pragma once

#include <cstdint>

#include "common/text_out.h"
#include "facility/ber_element.h"

// Catalogue number × 0x10000 + value.
using OperationCode = uint32_t;

enum OperationCatalogue : uint32_t {
  kCatalogueQsig = 0,
  kCatalogueEtsi = 1,
  kCatalogueEtsiMwi = 2,
  kCatalogueCornet = 3,
  kCatalogueAlcatel = 4,
  kCatalogueEtsiCcbs = 5,
  kCatalogueTelcordia0 = 6,
  kCatalogueTelcordia1 = 7,
  kCatalogueTelcordia2 = 8,
  kCatalogueTbct = 9,
  kCatalogueNortel = 10,
  kCatalogueEtsiEct = 11,
  kCatalogueEtsiCcnr = 12,
  kCatalogueIntercom = 13,
  kCatalogueEricsson = 14,
};

constexpr OperationCode MakeOperationCode(uint32_t catalogue, uint32_t value) {
  return catalogue * 0x10000u + (value & 0xFFFFu);
}

// QSIG operations with a dedicated argument decoder.
constexpr OperationCode kQsigAocFinal = 61;
constexpr OperationCode kQsigAocInterim = 62;
constexpr OperationCode kQsigCmnInform = 85;

// The operation's name: the catalogue's own text, the value's decimal digits
// (written into digits, at least 6 characters) for a value inside a named
// range without a text, or nullptr when the value has no name.
const char* OperationName(OperationCode code, char* digits);

// "OP <name> (<value>)" or "OP (<value>)" at the cursor's depth.
void PrintOperation(TextOut& out, const BerCursor& cursor, OperationCode code);
