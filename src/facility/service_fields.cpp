/*
 * Reads a BER element side by side with the table rows of its ASN.1 type and prints the fields it
 * finds. A caller takes a row from FindServiceOperation or FindServiceError and gives a component
 * index from it to ServiceFields, which checks the tag and starts Walk. Walk chooses by the
 * resolved type; Members, Items and the CHOICE case call Walk again for what lies inside, with a
 * hop count that bounds the recursion. Matches ties an element to a row, and Walk relies on that
 * check having been made before it is called.
 */
#include "facility/service_fields.h"

#include "common/text_out.h"

namespace {

#include "facility/service_types.inc"

constexpr uint32_t kTypeCount = sizeof kServiceTypes / sizeof kServiceTypes[0];
constexpr uint32_t kComponentCount = sizeof kServiceComponents / sizeof kServiceComponents[0];
constexpr uint32_t kOperationCount = sizeof kServiceOperations / sizeof kServiceOperations[0];
constexpr uint32_t kErrorCount = sizeof kServiceErrors / sizeof kServiceErrors[0];

// The rows of the operation and error values below kIndexedValues per
// dialect, found by their value at once (the first row of a value, as the
// search through the table would find it); -1: none.
constexpr uint32_t kDialects = kServiceDialects;
constexpr uint32_t kIndexedValues = 256;

// Row numbers by dialect and value, -1 where no row has the pair. Two arrays of 7 dialects by 256
// values at 2 octets an entry take 7168 octets.
struct RowIndex {
  int16_t operation[kDialects][kIndexedValues];
  int16_t error[kDialects][kIndexedValues];
  constexpr RowIndex() : operation(), error() {
    for (uint32_t d = 0; d < kDialects; ++d)
      for (uint32_t v = 0; v < kIndexedValues; ++v) operation[d][v] = error[d][v] = -1;
    // Counting down lets the lowest row write last: if rows 3 and 9 shared a dialect and value, 9
    // would be stored first and then replaced by 3. Counting up would leave the last row instead.
    for (uint32_t i = kOperationCount; i-- > 0;) {
      const ServiceOperation& o = kServiceOperations[i];
      if (o.dialect < kDialects && o.value < kIndexedValues) operation[o.dialect][o.value] = static_cast<int16_t>(i);
    }
    for (uint32_t i = kErrorCount; i-- > 0;) {
      const ServiceError& e = kServiceErrors[i];
      if (e.dialect < kDialects && e.value < kIndexedValues) error[e.dialect][e.value] = static_cast<int16_t>(i);
    }
  }
};
// Being constexpr, the index is built by the compiler and is ready before any code runs.
constexpr RowIndex kRowIndex;

// Nested fields are indented this much further under -V.
constexpr uint32_t kNestIndent = 2;
// Aliases and CHOICEs of CHOICEs are followed at most this far.
constexpr uint32_t kTypeHops = 16;

constexpr FieldName kFieldBer = {"BER", "vorn.ber", kFormBytes};

// Follows aliases to the type they name. An index outside the table, or a chain still on an alias
// after kTypeHops steps, gives kUnknown; its kind kAsnAny matches any tag and is printed as plain
// BER, so a caller needs no error path.
const ServiceType& BaseType(uint16_t type) {
  for (uint32_t hop = 0; hop < kTypeHops && type < kTypeCount && kServiceTypes[type].kind == kAsnAlias; ++hop)
    type = static_cast<uint16_t>(kServiceTypes[type].first);
  static constexpr ServiceType kUnknown = {kAsnAny, 0, 0, 0, 0, 0};
  return type < kTypeCount && kServiceTypes[type].kind != kAsnAlias ? kServiceTypes[type] : kUnknown;
}

// Whether an element with this tag can stand for the component.
bool Matches(const ServiceComponent& c, uint8_t tag, uint32_t hops = 0) {
  // A row with a tag is decided by that tag alone. Without one, an open type takes any element, a
  // CHOICE takes what one of its alternatives takes, asked recursively, and another kind takes
  // nothing.
  if (c.tag != 0) return tag == c.tag;
  const ServiceType& t = BaseType(c.type);
  if (t.kind == kAsnAny) return true;
  if (t.kind != kAsnChoice || hops >= kTypeHops) return false;
  for (uint32_t i = 0; i < t.count; ++i)
    if (Matches(kServiceComponents[t.first + i], tag, hops + 1)) return true;
  return false;
}

// Gives an empty name for a value the table does not list; the number itself is still printed by
// Integer.
std::string_view ValueName(const ServiceType& t, int32_t value) {
  for (uint32_t i = 0; i < t.namesCount; ++i)
    if (kServiceValueNames[t.namesFirst + i].value == value) return kServiceValueNames[t.namesFirst + i].name;
  return {};
}

// The element's contents reach past the facility's octets.
bool Cut(const BerCursor& c) {
  // The sum is made in 64 bits, so a very large content length cannot wrap round to a small end
  // and pass as fitting.
  const BerElement& e = CursorElement(c);
  return static_cast<uint64_t>(e.start) + e.headerLength + e.contentLength > c.table->data.size;
}

// "[malformed]", then the element and its later siblings as they stand.
void Malformed(const FieldOut& out, BerCursor c) {
  FieldMalformed(out);
  // The cursor is a copy, so the caller's stays where it was. As this loop prints the later
  // siblings too, callers return after it instead of walking on.
  do {
    FieldBytes(out, kFieldBer, ElementOctets(*c.table, CursorElement(c)));
  } while (NextSibling(c) == 0);
}

// A component a later edition of an extensible type adds: its BER as it stands.
// Kept out of line, off the path of the known components.
[[gnu::noinline]] void Addition(const FieldOut& out, const BerCursor& c) {
  FieldBytes(out, kFieldBer, ElementOctets(*c.table, CursorElement(c)));
}

void Integer(const FieldOut& out, const BerCursor& v, const ServiceComponent& c, const ServiceType& t) {
  ByteView content = CursorContent(v);
  // One to four octets fit an int32_t; an INTEGER without contents is not valid BER.
  if (content.size < 1 || content.size > 4) {
    Malformed(out, v);
    return;
  }
  int32_t value = ReadBerInteger(content, 0, content.size);
  // The name is looked up by the signed value, while FieldCode gets the same bits unsigned: the
  // octet FF is -1 for ValueName and 0xFFFFFFFF for the output.
  FieldCode(out, c.field, static_cast<uint32_t>(value), ValueName(t, value));
}

void ObjectIdentifier(const FieldOut& out, const BerCursor& v, const ServiceComponent& c) {
  ByteView content = CursorContent(v);
  TextLine arcs;
  uint32_t arc = 0;
  for (uint32_t i = 0; i < content.size; ++i) {
    uint8_t octet = content.data[i];
    // The first octet packs two arcs as 40 times the first plus the second: 0x2B is 43, printed as
    // "1.3".
    if (i == 0) {
      TextUnsigned(arcs, octet / 40u);
      TextChar(arcs, '.');
      TextUnsigned(arcs, octet % 40u);
      continue;
    }
    // Later arcs come in groups of seven bits, highest first, with the top bit set on all but the
    // last octet: 86 48 gives 6 * 128 + 72 = 840.
    arc = arc << 7 | (octet & 0x7Fu);
    if (octet & 0x80) continue;
    TextChar(arcs, '.');
    TextUnsigned(arcs, arc);
    arc = 0;
  }
  FieldText(out, c.field, MakeByteView(arcs.buffer, arcs.length));
}

// YYYYMMDDHHMMSS, a fraction after '.' or ',' and a 'Z' as
// "YYYY-MM-DDTHH:MM:SS.fffffffffZ"; other forms (an offset from UTC, fewer
// digits) as their characters stand.
void GeneralizedTime(const FieldOut& out, const BerCursor& v, const ServiceComponent& c) {
  ByteView t = CursorContent(v);
  uint32_t digits = 0;
  while (digits < t.size && t.data[digits] >= '0' && t.data[digits] <= '9') ++digits;
  uint32_t end = digits;
  uint32_t fraction = 0, fractionDigits = 0;
  if (digits == 14 && end < t.size && (t.data[end] == '.' || t.data[end] == ',')) {
    // Points at the first digit after the separator. That is at least 15, so a fraction of 0 can
    // stand for "no separator seen" in the test below.
    fraction = ++end;
    while (end < t.size && t.data[end] >= '0' && t.data[end] <= '9') ++end;
    fractionDigits = end - fraction;
  }
  if (end < t.size && t.data[end] == 'Z') ++end;
  // Anything left over after the known parts, or a separator without digits behind it, sends the
  // original characters out unchanged.
  if (digits != 14 || end != t.size || (fraction && fractionDigits == 0)) {
    FieldText(out, c.field, t);
    return;
  }
  // The longest result has 30 characters: 14 digits, 5 separators, the point, 9 fraction digits
  // and the 'Z'.
  char text[32];
  uint32_t n = 0;
  static constexpr uint8_t kAfter[] = {4, 6, 8, 10, 12};  // a separator follows these digits
  static constexpr char kSeparators[] = "--T::";
  for (uint32_t i = 0, s = 0; i < 14; ++i) {
    if (s < 5 && i == kAfter[s]) text[n++] = kSeparators[s++];
    text[n++] = static_cast<char>(t.data[i]);
  }
  text[n++] = '.';
  // The fraction is brought to nine digits: "5" becomes "500000000", and digits after the ninth
  // are dropped.
  for (uint32_t i = 0; i < 9; ++i) text[n++] = i < fractionDigits ? static_cast<char>(t.data[fraction + i]) : '0';
  text[n++] = 'Z';
  FieldText(out, c.field, MakeByteView(reinterpret_cast<const uint8_t*>(text), n));
}

void Walk(const FieldOut& out, const BerCursor& element, const ServiceComponent& c, uint32_t hops);

// The children of a SEQUENCE or SET, each by the component it matches
// (a SEQUENCE's in their order, a SET's in any order). A child no row
// matches is a fault, unless the type is extensible: then it is an addition
// of a later edition, shown as its BER, and the walk goes on.
void Members(const FieldOut& out, const BerCursor& v, const ServiceType& t, bool ordered, uint32_t hops) {
  BerCursor child = v;
  if (FirstChild(child) != 0) {
    // No first child is fine for an empty SEQUENCE or SET; with contents present it means the
    // octets form no element.
    if (CursorElement(v).contentLength != 0) Malformed(out, v);
    return;
  }
  uint32_t next = 0;
  do {
    uint8_t tag = CursorTag(child);
    // A SEQUENCE searches on from the row after the last match, a SET from its first row each
    // time. Rows passed over count as absent and print nothing.
    uint32_t i = ordered ? next : 0;
    while (i < t.count && !Matches(kServiceComponents[t.first + i], tag)) ++i;
    if (i >= t.count) {
      if (!(t.flags & kTypeExtensible)) {
        Malformed(out, child);
        return;
      }
      Addition(out, child);
      // In a do loop this goes on to the NextSibling test. The value of next stays as it was, so
      // known components after the addition still find their rows.
      continue;
    }
    Walk(out, child, kServiceComponents[t.first + i], hops + 1);
    next = i + 1;
  } while (NextSibling(child) == 0);
}

void Items(const FieldOut& out, const BerCursor& v, const ServiceComponent& c, const ServiceType& t,
           uint32_t hops) {
  // The items are counted in a pass of their own, because the count is printed before them.
  BerCursor child = v;
  uint32_t count = 0;
  if (FirstChild(child) == 0) {
    do ++count;
    while (NextSibling(child) == 0);
  }
  FieldCode(out, c.field, count, std::string_view());
  child = v;
  if (FirstChild(child) != 0) {
    if (CursorElement(v).contentLength != 0) Malformed(FieldsNested(out, kNestIndent), v);
    return;
  }
  const ServiceComponent& item = kServiceComponents[t.first];
  do {
    if (!Matches(item, CursorTag(child))) {
      Malformed(FieldsNested(out, kNestIndent), child);
      return;
    }
    Walk(FieldsNested(out, kNestIndent), child, item, hops + 1);
  } while (NextSibling(child) == 0);
}

// The element must already match the component, as its tag is not compared here. The hop limit
// stops types that refer to themselves from recursing as deep as the input nests.
void Walk(const FieldOut& out, const BerCursor& element, const ServiceComponent& c, uint32_t hops) {
  if (hops > kTypeHops) {
    Malformed(out, element);
    return;
  }
  if (Cut(element)) {
    FieldTruncated(out);
    return;
  }
  BerCursor v = element;
  // An explicit tag is only a wrapper, so the cursor steps to the element inside, which carries
  // the value.
  if ((c.flags & kComponentExplicit) && FirstChild(v) != 0) {
    Malformed(out, element);
    return;
  }
  const ServiceType& t = BaseType(c.type);
  const FieldOut nested = FieldsNested(out, kNestIndent);
  switch (t.kind) {
    // A CHOICE has no element of its own: the first alternative that matches is named, then the
    // same element is walked again as that alternative.
    case kAsnChoice: {
      uint8_t tag = CursorTag(v);
      for (uint32_t i = 0; i < t.count; ++i) {
        const ServiceComponent& alternative = kServiceComponents[t.first + i];
        if (!Matches(alternative, tag)) continue;
        FieldCode(out, c.field, alternative.value, alternative.field.label);
        Walk(nested, v, alternative, hops + 1);
        return;
      }
      Malformed(out, v);
      return;
    }
    case kAsnSequence:
    case kAsnSet:
      FieldPresent(out, c.field);
      Members(nested, v, t, t.kind == kAsnSequence, hops);
      return;
    case kAsnSequenceOf:
    case kAsnSetOf: Items(out, v, c, t, hops); return;
    case kAsnInteger:
    case kAsnEnumerated: Integer(out, v, c, t); return;
    case kAsnBoolean: {
      uint8_t value;
      if (CursorContent(v).size != 1 || !ReadU8(CursorContent(v), 0, &value)) {
        Malformed(out, v);
        return;
      }
      FieldFlag(out, c.field, value != 0, "True", "False");
      return;
    }
    case kAsnNull:
      if (CursorElement(v).contentLength != 0) {
        Malformed(out, v);
        return;
      }
      FieldPresent(out, c.field);
      return;
    case kAsnText: FieldText(out, c.field, CursorContent(v)); return;
    case kAsnObjectIdentifier: ObjectIdentifier(out, v, c); return;
    case kAsnGeneralizedTime: GeneralizedTime(out, v, c); return;
    case kAsnOctetString:
    case kAsnBitString: FieldBytes(out, c.field, CursorContent(v)); return;
    // Open and unresolved types print the whole element, since its tag is part of what the reader
    // needs to identify it.
    default: FieldBytes(out, c.field, ElementOctets(*v.table, CursorElement(v))); return;
  }
}

}  // namespace

const ServiceOperation* FindServiceOperation(uint8_t dialect, uint32_t value) {
  if (dialect < kDialects && value < kIndexedValues) {
    // The index covers every row with such a dialect and value, so -1 is a final answer and no
    // search follows.
    int16_t i = kRowIndex.operation[dialect][value];
    return i >= 0 ? &kServiceOperations[i] : nullptr;
  }
  for (uint32_t i = 0; i < kOperationCount; ++i)
    if (kServiceOperations[i].dialect == dialect && kServiceOperations[i].value == value) return &kServiceOperations[i];
  return nullptr;
}

const ServiceError* FindServiceError(uint8_t dialect, uint32_t value) {
  if (dialect < kDialects && value < kIndexedValues) {
    int16_t i = kRowIndex.error[dialect][value];
    return i >= 0 ? &kServiceErrors[i] : nullptr;
  }
  for (uint32_t i = 0; i < kErrorCount; ++i)
    if (kServiceErrors[i].dialect == dialect && kServiceErrors[i].value == value) return &kServiceErrors[i];
  return nullptr;
}

// A negative component, the tables' mark for "none", prints nothing.
void ServiceFields(const FieldOut& out, const BerCursor& element, int16_t component) {
  if (component < 0 || static_cast<uint32_t>(component) >= kComponentCount) return;
  const ServiceComponent& c = kServiceComponents[component];
  if (!Matches(c, CursorTag(element))) {
    Malformed(out, element);
    return;
  }
  Walk(out, element, c, 0);
}

ServiceTables ServiceTableRows() {
  return {kServiceTypes, kTypeCount, kServiceComponents, kComponentCount, kServiceOperations, kOperationCount};
}
