#include "facility/operation_value.h"

#include <cstdio>

#include "facility/facility_text.h"
#include "facility/rose_codes.h"

void CollectObjectIdentifierArcs(ByteView contents, ObjectIdentifierArcs* arcs) {
  arcs->count = 0;
  uint8_t first;
  if (!ReadU8(contents, 0, &first)) return;
  arcs->arc[0] = first / 40u;
  arcs->arc[1] = first % 40u;
  arcs->count = 2;
  uint32_t arc = 0;
  for (uint32_t i = 1; i < contents.size && arcs->count < kObjectIdentifierMaxArcs; ++i) {
    uint8_t octet = contents.data[i];
    arc = (arc << 7) | (octet & 0x7F);
    if (octet & 0x80) continue;
    arcs->arc[arcs->count++] = arc;
    arc = 0;
  }
}

namespace {

// What an object identifier rule decided.
enum RuleOutcome { kRuleNone, kRuleRecognised, kRuleNamedOnly };

struct ProtocolTexts {
  const char* rose;     // profile 0x91
  const char* isoQsig;  // profile 0x9F
  const char* intercom; // profile 0x90
};

const char* TextForProfile(const ProtocolTexts& texts, uint8_t profile) {
  if (profile == kProfileRose) return texts.rose;
  if (profile == kProfileIsoQsig) return texts.isoQsig;
  return texts.intercom;
}

constexpr ProtocolTexts kEtsiTexts = {"Protocol Type ETSI Suppl. Services", nullptr, nullptr};
constexpr ProtocolTexts kEcmaQsigTexts = {"Protocol Type ECMA QSIG", nullptr, nullptr};
constexpr ProtocolTexts kCornetTexts = {"Protocol Type Siemens ECMA1", "Protocol Type ISO QSIG + CornetNQ", nullptr};
constexpr ProtocolTexts kAlcatelTexts = {"Protocol Type ECMA + Alcatelextensions",
                                         "Protocol Type ISO QSIG + Alcatelextensions", nullptr};
constexpr ProtocolTexts kNortelTexts = {"Protocol Type ECMA + NORTEL extensions",
                                        "Protocol Type ISO QSIG + NORTEL extensions", nullptr};
constexpr ProtocolTexts kEricssonTexts = {"Protocol Type ECMA + ERICSSON extensions",
                                          "Protocol Type ISO QSIG + ERICSSON extensions", nullptr};
constexpr ProtocolTexts kTenovisTexts = {"Protocol Type ECMA + TENOVIS extensions",
                                         "Protocol Type ISO QSIG + TENOVIS extensions", nullptr};
constexpr ProtocolTexts kTbctTexts = {"Protocol Type US TBCT Operations", "Protocol Type US TBCT Operations",
                                      "Protocol Type US TBCT Operations"};
constexpr ProtocolTexts kTelcordia0Texts = {"Protocol Type US Telcordia0 Operations",
                                            "Protocol Type US Telcordia0 Operations",
                                            "Protocol Type US Telcordia0 Operations"};
constexpr ProtocolTexts kTelcordia1Texts = {"Protocol Type US Telcordia1 Errors", "Protocol Type US Telcordia1 Errors",
                                            "Protocol Type US Telcordia1 Errors"};
constexpr ProtocolTexts kTelcordia2Texts = {"Protocol Type US Telcordia2 Notifications",
                                            "Protocol Type US Telcordia2 Notifications",
                                            "Protocol Type US Telcordia2 Notifications"};

struct RuleResult {
  RuleOutcome outcome;
  const ProtocolTexts* texts;
  OperationCode code;
};

// The arcs in front of the last one name the family of services.
RuleResult MatchObjectIdentifier(const ObjectIdentifierArcs& oid, uint8_t profile) {
  const uint32_t* a = oid.arc;
  const uint32_t n = oid.count;
  if (a[0] == 0 && profile == kProfileRose && n == 6 && a[1] == 4 && a[2] == 0 && a[4] == 1) {
    if (a[3] == 359) return {kRuleRecognised, &kEtsiTexts, MakeOperationCode(kCatalogueEtsiCcbs, a[5])};
    if (a[3] == 369) return {kRuleRecognised, &kEtsiTexts, MakeOperationCode(kCatalogueEtsiEct, a[5])};
    if (a[3] == 745) return {kRuleRecognised, &kEtsiTexts, MakeOperationCode(kCatalogueEtsiMwi, a[5])};
    if (a[3] == 1065) return {kRuleRecognised, &kEtsiTexts, MakeOperationCode(kCatalogueEtsiCcnr, a[5])};
  }
  if (a[0] == 1 && profile == kProfileRose && n == 5 && a[1] == 3 && a[2] == 12 && a[3] == 9)
    return {kRuleRecognised, &kEcmaQsigTexts, MakeOperationCode(kCatalogueQsig, a[4])};
  if (a[0] == 1 && n >= 6 && a[1] == 3 && a[2] == 12 && a[3] == 2) {
    if (n == 8 && a[4] == 1107 && a[5] == 2 && a[6] == 1)
      return {kRuleRecognised, &kCornetTexts, MakeOperationCode(kCatalogueCornet, a[7])};
    if (n == 6 && a[4] == 1106) return {kRuleRecognised, &kAlcatelTexts, MakeOperationCode(kCatalogueAlcatel, a[5])};
    if (a[4] == 1015) {
      if (n == 7 && a[5] == 1 && a[6] == 4)
        return {kRuleRecognised, &kNortelTexts, MakeOperationCode(kCatalogueNortel, 4)};
      return {kRuleNamedOnly, &kNortelTexts, 0};
    }
    if (n == 6 && a[4] == 1113)
      return {kRuleRecognised, &kEricssonTexts, MakeOperationCode(kCatalogueEricsson, a[5])};
    if (a[4] == 1005) return {kRuleNamedOnly, &kTenovisTexts, 0};
  }
  if (a[0] == 1 && n == 6 && a[1] == 3 && a[2] == 17 && a[3] == 102 && a[4] == 3)
    return {kRuleRecognised, &kTbctTexts, MakeOperationCode(kCatalogueTbct, a[5])};
  if (a[0] == 1 && n == 6 && a[1] == 2 && a[2] == 840 && a[3] == 10005) {
    if (a[4] == 0) return {kRuleRecognised, &kTelcordia0Texts, MakeOperationCode(kCatalogueTelcordia0, a[5])};
    if (a[4] == 1) return {kRuleRecognised, &kTelcordia1Texts, MakeOperationCode(kCatalogueTelcordia1, a[5])};
    if (a[4] == 2) return {kRuleRecognised, &kTelcordia2Texts, MakeOperationCode(kCatalogueTelcordia2, a[5])};
  }
  return {kRuleNone, nullptr, 0};
}

// "OI (a0)(a1)" and as many further arcs as keep the line at 79 characters.
void WriteObjectIdentifierLine(TextOut& out, std::string_view indent, const ObjectIdentifierArcs& oid) {
  char line[256];
  uint32_t n = 0;
  for (char c : indent) line[n++] = c;  // at most 159 characters
  n += static_cast<uint32_t>(snprintf(line + n, sizeof line - n, "OI (%d)(%d)", static_cast<int32_t>(oid.arc[0]),
                                      static_cast<int32_t>(oid.arc[1])));
  for (uint32_t i = 2; i < oid.count; ++i) {
    char part[16];
    uint32_t length = static_cast<uint32_t>(snprintf(part, sizeof part, "(%d)", static_cast<int32_t>(oid.arc[i])));
    if (n + length > kObjectIdentifierLineMax) break;
    for (uint32_t k = 0; k < length; ++k) line[n++] = part[k];
  }
  TextPut(out, line, n);
}

}  // namespace

int DecodeOperationValue(TextOut& out, BerCursor& cursor, uint8_t profile, OperationCode* code) {
  const BerElement& e = CursorElement(cursor);
  std::string_view indent = FacilityIndent(e.depth);
  const int indentSize = static_cast<int>(indent.size());
  uint8_t tag = CursorTag(cursor);

  if (tag == kTagObjectIdentifier) {
    ObjectIdentifierArcs oid{};
    CollectObjectIdentifierArcs(CursorContent(cursor), &oid);
    if (e.contentLength != 0 && oid.count != 0) WriteObjectIdentifierLine(out, indent, oid);
    bool recognised = false;
    bool announced = false;
    if (oid.count >= 1 && oid.count <= 19 && oid.arc[oid.count - 1] <= 0xFFFF) {
      RuleResult rule = MatchObjectIdentifier(oid, profile);
      if (rule.outcome != kRuleNone) {
        announced = true;
        const char* text = TextForProfile(*rule.texts, profile);
        if (text) {
          TextPut(out, indent.data(), indent.size());
          TextPuts(out, text);
        }
        if (rule.outcome == kRuleRecognised) {
          recognised = true;
          *code = rule.code;
        }
      }
    }
    if (!announced) TextPrintf(out, "%.*sOI unknown", indentSize, indent.data());
    bool followed = NextSibling(cursor) == 0;
    if (recognised) return followed ? kOperationFollowed : kOperationOidLast;
    return followed ? kOperationUnknownFollowed : kOperationUnknownLast;
  }

  if (tag == kTagInteger && (e.contentLength == 1 || e.contentLength == 2)) {
    ByteView contents = CursorContent(cursor);
    uint32_t value = U8Or(contents, 0);
    if (e.contentLength == 2) value = value << 8 | U8Or(contents, 1);
    const char* text;
    if (profile == kProfileIntercom) {
      *code = MakeOperationCode(kCatalogueIntercom, value);
      text = "Protocol Type INTERCOM";
    } else if (profile == kProfileRose && value < 50) {
      *code = MakeOperationCode(kCatalogueEtsi, value);
      text = "Protocol Type ETSI Suppl. Services";
    } else if (profile == kProfileRose) {
      *code = value;
      text = "Protocol Type ECMA QSIG without OID";
    } else {
      *code = value;
      text = "Protocol Type ISO QSIG";
    }
    TextPut(out, indent.data(), indent.size());
    TextPuts(out, text);
    return NextSibling(cursor) == 0 ? kOperationFollowed : kOperationLocalLast;
  }

  TextPrintf(out, "%.*sunknown", indentSize, indent.data());
  return kOperationInvalid;
}
