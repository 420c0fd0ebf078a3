/*
 * Reads a BER-coded operation value into a plain record and prints it as a separate step.
 * ReadOperationValue splits an object identifier into arcs or takes a short INTEGER, asks the
 * catalogue for a rule, builds the code and last steps the cursor; its result tells whether an
 * element follows. PrintOperationValue needs only the record, so it can run after the cursor has
 * moved.
 */
#include "facility/operation_value.h"

#include <cstring>

#include "facility/facility_text.h"
#include "facility/rose_codes.h"

// The first octet packs two arcs as 40 × first + second: 0x2B is 43, giving 1 and 3. Later arcs
// are base 128 with the high bit set on all octets but the last: 0x86 0x48 gives 6 × 128 + 72 =
// 840. Empty contents leave count at 0.
void CollectObjectIdentifierArcs(ByteView contents, ObjectIdentifierArcs* arcs) {
  arcs->count = 0;
  uint8_t first;
  if (!ReadU8(contents, 0, &first)) return;
  arcs->arc[0] = first / 40u;
  arcs->arc[1] = first % 40u;
  arcs->count = 2;
  uint32_t arc = 0;
  // One arc more than the 19 a rule may have is kept, so an identifier cut off here still counts
  // as too long to match.
  for (uint32_t i = 1; i < contents.size && arcs->count < kObjectIdentifierMaxArcs; ++i) {
    uint8_t octet = contents.data[i];
    arc = (arc << 7) | (octet & 0x7F);
    if (octet & 0x80) continue;
    arcs->arc[arcs->count++] = arc;
    arc = 0;
  }
}

namespace {

// "(%d)" of an arc kept in 32 bits (an arc that overflowed shows negative)
// into `to`; returns the number of characters, at most 13.
uint32_t FormatArc(char* to, uint32_t arc) {
  uint32_t n = 0;
  to[n++] = '(';
  // Unsigned negation gives the magnitude without signed overflow: 0xFFFFFFFF prints as (-1).
  if (arc & 0x80000000u) {
    to[n++] = '-';
    arc = 0u - arc;
  }
  n += FormatUnsigned(to + n, arc, 1);
  to[n++] = ')';
  return n;
}

// "OI (a0)(a1)" and as many further arcs as keep the line at 79 characters.
void WriteObjectIdentifierLine(TextOut& out, std::string_view indent, const ObjectIdentifierArcs& oid) {
  char apart[256];
  char* line = TextSpace(out, sizeof apart, apart);
  uint32_t n = static_cast<uint32_t>(indent.size());  // at most 159 characters
  std::memcpy(line, indent.data(), n);
  std::memcpy(line + n, "OI ", 3);
  n += 3;
  // The first two arcs come from one octet, at most 6 and 39, so they go in without a length test.
  n += FormatArc(line + n, oid.arc[0]);
  n += FormatArc(line + n, oid.arc[1]);
  for (uint32_t i = 2; i < oid.count; ++i) {
    char part[16];
    uint32_t length = FormatArc(part, oid.arc[i]);
    // An arc goes in whole or ends the line: after 76 characters, (113) would reach 81, so it and
    // all later arcs are left out.
    if (n + length > kObjectIdentifierLineMax) break;
    std::memcpy(line + n, part, length);
    n += length;
  }
  TextCommit(out, line, n);
}

void PutIndented(TextOut& out, std::string_view indent, const char* text) {
  PutFacilityIndent(out, indent);
  TextPuts(out, text);
}

}  // namespace

int ReadOperationValue(BerCursor& cursor, uint8_t profile, OperationValue* value) {
  // Field by field: the arcs are read only for an identifier.
  value->form = kFormNone;
  value->recognised = false;
  value->code = 0;
  value->announced = false;
  value->protocolText = nullptr;
  value->showArcs = false;
  value->oid.count = 0;
  const BerElement& e = CursorElement(cursor);
  value->depth = e.depth;
  uint8_t tag = CursorTag(cursor);

  if (tag == kTagObjectIdentifier) {
    value->form = kFormObjectIdentifier;
    CollectObjectIdentifierArcs(CursorContent(cursor), &value->oid);
    value->showArcs = e.contentLength != 0 && value->oid.count != 0;
    OperationMatch match = MatchObjectIdentifier(value->oid.arc, value->oid.count, profile);
    if (match.rule) {
      value->announced = true;
      value->protocolText = ProtocolText(*match.rule, profile);
      // A names-only rule supplies the protocol line but no code, so the value is announced yet
      // unrecognised.
      if (!match.rule->namesOnly) {
        value->recognised = true;
        value->code = MakeOperationCode(match.catalogue, value->oid.arc[value->oid.count - 1]);
      }
    }
    // The step comes last because length and contents are taken from the element under the cursor.
    bool followed = NextSibling(cursor) == 0;
    if (value->recognised) return followed ? kOperationFollowed : kOperationOidLast;
    return followed ? kOperationUnknownFollowed : kOperationUnknownLast;
  }

  if (tag == kTagInteger && (e.contentLength == 1 || e.contentLength == 2)) {
    ByteView contents = CursorContent(cursor);
    uint32_t number = U8Or(contents, 0);
    // The octets are read as unsigned: 0x01 0x02 gives 258 and a single 0xFF gives 255, which
    // stays within the 16 value bits of a code.
    if (e.contentLength == 2) number = number << 8 | U8Or(contents, 1);
    value->form = kFormLocalValue;
    // The ISO QSIG rule holds under every profile, so a local value always has a rule.
    OperationMatch match = MatchLocalValue(number, profile);
    value->recognised = match.rule != nullptr;
    value->code = MakeOperationCode(match.catalogue, number);
    value->protocolText = match.rule ? ProtocolText(*match.rule, profile) : nullptr;
    return NextSibling(cursor) == 0 ? kOperationFollowed : kOperationLocalLast;
  }

  // The cursor has not moved and form is still kFormNone, printed as unknown. An INTEGER with no
  // octets or more than two also ends here.
  return kOperationInvalid;
}

void PrintOperationValue(TextOut& out, const OperationValue& value) {
  std::string_view indent = FacilityIndent(value.depth);
  switch (value.form) {
    case kFormObjectIdentifier:
      if (value.showArcs) WriteObjectIdentifierLine(out, indent, value.oid);
      if (!value.announced)
        PutIndented(out, indent, "OI unknown");
      else if (value.protocolText)
        PutIndented(out, indent, value.protocolText);
      break;
    case kFormLocalValue:
      if (value.protocolText) PutIndented(out, indent, value.protocolText);
      break;
    case kFormNone:
      PutIndented(out, indent, "unknown");
      break;
  }
}

int DecodeOperationValue(TextOut& out, BerCursor& cursor, uint8_t profile, OperationCode* code) {
  OperationValue value;
  int result = ReadOperationValue(cursor, profile, &value);
  PrintOperationValue(out, value);
  if (value.recognised) *code = value.code;
  return result;
}
