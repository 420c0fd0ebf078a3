#include "facility/facility_text.h"

#include "common/hex_dump.h"
#include "common/name_table.h"

namespace {

constexpr uint32_t kIndentBase = 29;
constexpr uint32_t kIndentMaxDepth = 128;

struct IndentText {
  char text[1 + kIndentBase + kIndentMaxDepth];
  constexpr IndentText() : text() {
    text[0] = '\n';
    for (uint32_t i = 1; i < sizeof text; ++i) text[i] = ' ';
  }
};
constexpr IndentText kIndent;

constexpr const char* kUniversalTagNames[31] = {
    "unknown",         "Boolean",           "Integer",
    "BitString",       "OctetString",       "Null",
    "ObjectIdentifier", "ObjectDescriptor", "External",
    "Real",            "Enumerated",        "reserved",
    "reserved",        "reserved",          "reserved",
    "reserved",        "Sequence",          "Set",
    "CharStringNumeric", "CharStringPrintable", "CharStringT61",
    "CharStringVideotex", "CharStringIA5",  "TimeUTC",
    "TimeGeneralized", "CharStringGraphic", "CharStringISO646",
    "CharStringGeneral", "CharStringUniversalType", "CharStringBMPType",
    "reserved",
};

// Indexed by the two class bits. Tag number 31 of the universal class (tag
// octets 0x1F and 0x3F, the unsupported high-tag-number form) is printed with
// the class name "Universal".
constexpr const char* kClassNames[4] = {"Universal", "Application", "Context specific", "Private"};

// "(%d)" of an arc kept in 32 bits: an arc that overflowed shows negative.
void PutArc(TextOut& out, uint32_t arc) {
  TextChar(out, '(');
  if (arc & 0x80000000u) {
    TextChar(out, '-');
    arc = 0u - arc;
  }
  TextUnsigned(out, arc);
  TextChar(out, ')');
}

}  // namespace

std::string_view FacilityIndent(uint32_t depth) {
  if (depth > kIndentMaxDepth) depth = kIndentMaxDepth;
  return std::string_view(kIndent.text, 1 + kIndentBase + depth);
}

const char* UniversalTagName(uint32_t number) { return NameAt(kUniversalTagNames, number, "reserved"); }

void DumpOctets(TextOut& out, ByteView octets, const char* label, std::string_view indent) {
  constexpr uint32_t kLabelMax = 32;
  static_assert(sizeof kIndent.text + kLabelMax <= kHexDumpPrefixMax, "indent and label fit the dump prefix");
  char prefix[sizeof kIndent.text + kLabelMax];
  uint32_t n = 0;
  for (char c : indent.substr(0, sizeof kIndent.text)) prefix[n++] = c;
  for (uint32_t k = 0; label && label[k] && k < kLabelMax; ++k) prefix[n++] = label[k];
  HexDumpLines(out, octets, std::string_view(prefix, n));
}

void PutObjectIdentifierArcs(TextOut& out, ByteView contents) {
  uint8_t first;
  if (!ReadU8(contents, 0, &first)) return;
  TextChar(out, '(');
  TextUnsigned(out, first / 40u);
  TextPut(out, ")(", 2);
  TextUnsigned(out, first % 40u);
  TextChar(out, ')');
  uint32_t arc = 0;
  for (uint32_t i = 1; i < contents.size; ++i) {
    uint8_t octet = contents.data[i];
    arc = (arc << 7) | (octet & 0x7F);
    if (octet & 0x80) continue;
    PutArc(out, arc);
    arc = 0;
  }
}

void PutElementHead(TextOut& out, std::string_view indent, uint8_t tag, bool upper, const char* title,
                    uint32_t contentLength) {
  TextPut(out, indent.data(), indent.size());
  if (upper)
    TextHexUpper(out, tag, 2);
  else
    TextHexLower(out, tag, 2);
  TextChar(out, ' ');
  TextPuts(out, title);
  TextChar(out, '(');
  TextUnsigned(out, contentLength, 3);
  TextPut(out, "):", 2);
}

void PrintElementTree(TextOut& out, const BerCursor& cursor) {
  const BerElementTable& table = *cursor.table;
  const uint32_t d0 = CursorElement(cursor).depth;
  for (uint32_t i = cursor.at; i < kBerTableEntries; ++i) {
    const BerElement& e = table.entry[i];
    if (!e.present || e.depth < d0) break;
    if (d0 == 0 && i != cursor.at && e.parent == kBerNoParent) break;

    std::string_view indent = FacilityIndent(e.depth);
    uint8_t tag = ElementTag(table, e);
    uint32_t number = tag & 0xDF;
    if (number < 31) {
      PutElementHead(out, indent, tag, false, UniversalTagName(number), e.contentLength);
      if (number == 6 && e.contentLength != 0) {
        std::string_view inner = FacilityIndent(e.depth + 1u);
        TextPut(out, inner.data(), inner.size());
        PutObjectIdentifierArcs(out, ElementContent(table, e));
      }
    } else {
      PutElementHead(out, indent, tag, false, kClassNames[tag >> 6], e.contentLength);
    }

    const BerElement& after = table.entry[i + 1 < kBerTableEntries ? i + 1 : i];
    bool childrenShown = (tag & 0x20) && i + 1 < kBerTableEntries && after.present && after.parent == e.index;
    if (!childrenShown) DumpOctets(out, ElementContent(table, e), nullptr, FacilityIndent(e.depth + 1u));
  }
}
