// Operation values: a catalogue number (the family of supplementary services
// the value was recognised in) and the value. One table holds, per
// catalogue, the rules that recognise its values (object identifiers and
// local values, with the protocol text each rule prints), the names of its
// values and the ranges of values that are named.
#pragma once

#include <cstdint>

#include "common/text_out.h"
#include "facility/ber_element.h"

// Catalogue number × 0x10000 + value.
using OperationCode = uint32_t;

enum OperationCatalogue : uint8_t {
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
  kCatalogueTenovis = 15,  // its identifiers name the family only, never an operation
  kCatalogues
};

constexpr OperationCode MakeOperationCode(uint32_t catalogue, uint32_t value) {
  return catalogue * 0x10000u + (value & 0xFFFFu);
}
constexpr uint32_t CatalogueOf(OperationCode code) { return code >> 16; }
constexpr uint32_t ValueOf(OperationCode code) { return code & 0xFFFFu; }

// QSIG operations with a dedicated argument decoder.
constexpr OperationCode kQsigAocFinal = MakeOperationCode(kCatalogueQsig, 61);
constexpr OperationCode kQsigAocInterim = MakeOperationCode(kCatalogueQsig, 62);
constexpr OperationCode kQsigCmnInform = MakeOperationCode(kCatalogueQsig, 85);

enum OperationForm : uint8_t { kFormNone, kFormObjectIdentifier, kFormLocalValue };

constexpr uint32_t kRulePrefixMax = 7;
constexpr uint8_t kObjectIdentifierRuleArcs = 19;  // identifiers of more arcs match no rule
constexpr uint32_t kRulesPerCatalogue = 3;

// How a value of a catalogue is recognised.
struct OperationRule {
  OperationForm form = kFormNone;
  uint8_t profile = 0;     // the profile the rule holds under; 0: every profile not ruled otherwise
  bool namesOnly = false;  // the identifier names the family, not an operation
  // Object identifiers: from minArcs to maxArcs arcs starting with the
  // prefix; the last arc is the value.
  uint8_t minArcs = 0;
  uint8_t maxArcs = 0;
  uint8_t prefixCount = 0;
  uint16_t prefix[kRulePrefixMax] = {};
  // Local values: from low to high.
  uint16_t low = 0;
  uint16_t high = 0xFFFF;
  // The protocol type line under each profile (ROSE, ISO QSIG, INTERCOM);
  // null: no line.
  const char* texts[3] = {};
};

struct ValueRange {
  uint16_t low;
  uint16_t high;
};

struct CodeName;

struct CatalogueRow {
  OperationCatalogue catalogue;
  OperationRule rules[kRulesPerCatalogue];
  // Names by value (denseNames[value]) or as (value, name) pairs.
  const char* const* denseNames = nullptr;
  uint16_t denseCount = 0;
  const CodeName* names = nullptr;
  uint16_t nameCount = 0;
  // Values inside these ranges without a name of their own are named by
  // their digits; without ranges only the names count.
  const ValueRange* ranges = nullptr;
  uint16_t rangeCount = 0;
};

// A rule that recognised an operation value.
struct OperationMatch {
  const OperationRule* rule = nullptr;  // nullptr: no rule
  OperationCatalogue catalogue = kCatalogueQsig;
};

// The rule for an object identifier of `count` arcs (none for more than 19
// arcs or a last arc above 0xFFFF) or for a local value.
OperationMatch MatchObjectIdentifier(const uint32_t* arcs, uint32_t count, uint8_t profile);
OperationMatch MatchLocalValue(uint32_t value, uint8_t profile);

// The rule's protocol type line under the profile, or nullptr.
const char* ProtocolText(const OperationRule& rule, uint8_t profile);

// The operation's name: the catalogue's own text, the value's decimal digits
// (written into digits, at least 6 characters) for a value inside a named
// range without a text, or nullptr when the value has no name.
const char* OperationName(OperationCode code, char* digits);

// "OP <name> (<value>)" or "OP (<value>)" at the cursor's depth.
void PrintOperation(TextOut& out, const BerCursor& cursor, OperationCode code);
