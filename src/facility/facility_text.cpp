#include "facility/facility_text.h"

#include "common/hex_dump.h"
#include <cstring>


namespace {

constexpr uint32_t kIndentBase = 29;
constexpr uint32_t kIndentMaxDepth = 128;

// One newline followed by blanks for the deepest indent. A shorter indent is a prefix of this
// text, so FacilityIndent returns a view and builds nothing.
struct IndentText {
  char text[1 + kIndentBase + kIndentMaxDepth];
  constexpr IndentText() : text() {
    text[0] = '\n';
    for (uint32_t i = 1; i < sizeof text; ++i) text[i] = ' ';
  }
};
constexpr IndentText kIndent;

constexpr std::string_view kUniversalTagNames[31] = {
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
constexpr std::string_view kClassNames[4] = {"Universal", "Application", "Context specific", "Private"};

// The names are literals, so each view ends with a zero byte.
std::string_view UniversalTagTitle(uint32_t number) { return number < 31 ? kUniversalTagNames[number] : "reserved"; }

// "(%d)" of an arc kept in 32 bits: an arc that overflowed shows negative.
void PutArc(TextOut& out, uint32_t arc) {
  TextChar(out, '(');
  if (arc & 0x80000000u) {
    TextChar(out, '-');
    // Unsigned negation gives the magnitude without signed overflow: 0xFFFFFFFF prints as (-1) and
    // 0x80000000 as (-2147483648).
    arc = 0u - arc;
  }
  TextUnsigned(out, arc);
  TextChar(out, ')');
}


// Copies an indent into `to`, which has room for kIndentCopy bytes or the
// indent, whichever is more. An indent of FacilityIndent's text is copied
// as a block of fixed size (the rest is overwritten later): these run for
// every facility line.
constexpr uint32_t kIndentCopy = 64;
// The block copy reads kIndentCopy bytes from the constant text whatever the indent's length, so
// the text must be at least that long.
static_assert(sizeof kIndent.text >= kIndentCopy);
uint32_t CopyIndent(char* to, std::string_view indent) {
  uint32_t n = static_cast<uint32_t>(indent.size());
  if (indent.data() == kIndent.text && n <= kIndentCopy)
    std::memcpy(to, kIndent.text, kIndentCopy);
  else
    std::memcpy(to, indent.data(), n);
  return n;
}

}  // namespace

void PutFacilityIndent(TextOut& out, std::string_view indent) {
  // The room asked for covers either branch of CopyIndent. The length grows by the indent alone,
  // so surplus blanks from the block copy are overwritten by the next output.
  if (TextRoom(out) >= kIndentCopy + indent.size()) {
    out.length += CopyIndent(out.buffer + out.length, indent);
    return;
  }
  TextPut(out, indent.data(), indent.size());
}

std::string_view FacilityIndent(uint32_t depth) {
  // Deeper levels share the deepest indent, which keeps the view inside the constant text.
  if (depth > kIndentMaxDepth) depth = kIndentMaxDepth;
  return std::string_view(kIndent.text, 1 + kIndentBase + depth);
}

const char* UniversalTagName(uint32_t number) { return UniversalTagTitle(number).data(); }

void DumpOctets(TextOut& out, ByteView octets, const char* label, std::string_view indent) {
  constexpr uint32_t kLabelMax = 32;
  static_assert(sizeof kIndent.text + kLabelMax <= kHexDumpPrefixMax, "indent and label fit the dump prefix");
  char prefix[sizeof kIndent.text + kLabelMax];
  indent = indent.substr(0, sizeof kIndent.text);
  uint32_t n = CopyIndent(prefix, indent);
  for (uint32_t k = 0; label && label[k] && k < kLabelMax; ++k) prefix[n++] = label[k];
  HexDumpLines(out, octets, std::string_view(prefix, n));
}

void PutObjectIdentifierArcs(TextOut& out, ByteView contents) {
  uint8_t first;
  if (!ReadU8(contents, 0, &first)) return;
  TextChar(out, '(');
  // The first octet packs two arcs: 43 gives 43 / 40 = 1 and 43 % 40 = 3, printed as (1)(3).
  TextUnsigned(out, first / 40u);
  TextPut(out, ")(", 2);
  TextUnsigned(out, first % 40u);
  TextChar(out, ')');
  uint32_t arc = 0;
  for (uint32_t i = 1; i < contents.size; ++i) {
    uint8_t octet = contents.data[i];
    arc = (arc << 7) | (octet & 0x7F);
    // A set top bit means that the arc goes on. Octets 0x86 0x48 give 6 * 128 + 72 = 840. An arc
    // still unfinished at the end of the contents is not printed.
    if (octet & 0x80) continue;
    PutArc(out, arc);
    arc = 0;
  }
}

void PutElementHead(TextOut& out, std::string_view indent, uint8_t tag, bool upper, std::string_view title,
                    uint32_t contentLength) {
  // Composed in one piece: this runs for every element of a facility.
  constexpr uint32_t kTitleMax = 64;
  // The first term covers the block copy of CopyIndent, which may write 64 bytes for a shorter
  // indent; the others cover the parts of the head. The two cuts below keep indent and title
  // within this bound.
  char apart[kIndentCopy + 1 + kIndentBase + kIndentMaxDepth + 3 + kTitleMax + 1 + kUnsignedDigitsMax + 2];
  char* head = TextSpace(out, sizeof apart, apart);
  indent = indent.substr(0, 1 + kIndentBase + kIndentMaxDepth);
  title = title.substr(0, kTitleMax);
  uint32_t n = CopyIndent(head, indent);
  HexPair(head + n, tag, upper ? HexCase::kUpper : HexCase::kLower);
  n += 2;
  head[n++] = ' ';
  std::memcpy(head + n, title.data(), title.size());
  n += static_cast<uint32_t>(title.size());
  head[n++] = '(';
  n += FormatUnsigned(head + n, contentLength, 3);
  head[n++] = ')';
  head[n++] = ':';
  TextCommit(out, head, n);
}

void PrintElementTree(TextOut& out, const BerCursor& cursor) {
  const BerElementTable& table = *cursor.table;
  const uint32_t d0 = CursorElement(cursor).depth;
  for (uint32_t i = cursor.at; i < kBerTableEntries; ++i) {
    const BerElement& e = table.entry[i];
    // In tag order a subtree directly follows its element, so the first entry shallower than the
    // start ends the enclosing element.
    if (!e.present || e.depth < d0) break;
    // At top level the depth test cannot stop the walk, so the next element without a parent does.
    if (d0 == 0 && i != cursor.at && e.parent == kBerNoParent) break;

    std::string_view indent = FacilityIndent(e.depth);
    uint8_t tag = ElementTag(table, e);
    // Clears only the constructed bit: 0x30 becomes 16, "Sequence". The class bits stay, so 0xA1
    // becomes 129, misses the universal names and is titled by 0xA1 >> 6 = 2, "Context specific".
    uint32_t number = tag & 0xDF;
    if (number < 31) {
      PutElementHead(out, indent, tag, false, UniversalTagTitle(number), e.contentLength);
      if (number == 6 && e.contentLength != 0) {
        std::string_view inner = FacilityIndent(e.depth + 1u);
        PutFacilityIndent(out, inner);
        PutObjectIdentifierArcs(out, ElementContent(table, e));
      }
    } else {
      PutElementHead(out, indent, tag, false, kClassNames[tag >> 6], e.contentLength);
    }

    // On the last entry this refers to the entry itself to stay inside the array; the index test
    // in the next line then rules out a child.
    const BerElement& after = table.entry[i + 1 < kBerTableEntries ? i + 1 : i];
    // A child, if there is one in the table, is the very next entry, and later rounds print it. A
    // constructed element whose children were removed for their depth is dumped as octets instead.
    bool childrenShown = (tag & 0x20) && i + 1 < kBerTableEntries && after.present && after.parent == e.index;
    if (!childrenShown) DumpOctets(out, ElementContent(table, e), nullptr, FacilityIndent(e.depth + 1u));
  }
}
