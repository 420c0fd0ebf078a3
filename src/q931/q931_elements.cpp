// The walk over the information elements with its codeset shifts.
#include "q931/q931_elements.h"
#include "q931/element_walk.h"
#include "q931/element_table.h"
#include "q931/q931_codes.h"
#include "q931/q931_fields.h"
#include "common/field_out.h"
#include "common/trace_settings.h"

namespace {

// Each element starts a line indented by 28 blanks.
constexpr char kElementLineStart[] = "\n                            ";
// The 30 bytes are the newline, 28 blanks and the terminating zero. The walk writes sizeof minus
// one so that the zero stays out of the text.
static_assert(sizeof kElementLineStart == 1 + 1 + 28);

void PrintShift(TextOut& out, uint8_t octet) {
  TextPuts(out, (octet & kShiftNonLocking) ? "SHIFT " : "SHIFT LOCK ");
  TextHexLower(out, octet & kShiftCodesetMask, 2);
}

// An element without a table row is named by its numbers: codeset 6 with identifier 0x32 gives
// "6/32 ".
void PrintElementName(TextOut& out, const ElementRow* row, uint8_t codeset, uint8_t identifier) {
  if (row) {
    TextPut(out, row->name.data(), row->name.size());
    return;
  }
  TextHexLower(out, codeset, 1);
  TextChar(out, '/');
  TextHexLower(out, identifier, 2);
  TextChar(out, ' ');
}

// Field lines stand two blanks deeper than their element's line.
constexpr uint32_t kFieldIndent = 30;

// The result points at `out` and copies the current decode mode, so it is built afresh for each
// printer call and must not outlive `out`.
FieldOut ElementFieldOut(TextOut& out) {
  FieldOut fields;
  fields.mode = traceSettings.fieldDecode;
  fields.text = &out;
  fields.indent = kFieldIndent;
  return fields;
}

// The Facility element's fields (q932.*, isdn-sup.*, qsig.*) are a scope of
// their own: decoding its components is the dearest of all.
FieldScope ScopeOf(const ElementStep& e) {
  // The codeset is part of the key, so the same identifier octet under another codeset does not
  // count as Facility.
  return ElementKey(e.codeset, e.identifier) == kElementFacility ? kScopeFacility : kScopeElements;
}

}  // namespace

void WalkInformationElements(TextOut& out, ByteView message, uint32_t start, uint8_t discriminator) {
  ElementWalk walk = StartElementWalk(message, start);
  ElementStep e;
  while (NextElement(walk, &e)) {
    // The line start and the name go out before the length is tested, so an element that does not
    // fit still shows which one it was.
    TextPut(out, kElementLineStart, sizeof kElementLineStart - 1);
    if (e.isShift) {
      PrintShift(out, e.octet);
      // A non-locking shift gives no field, only its text.
      if (FieldScopeOn(traceSettings.fieldDecode, kScopeElements) && !(e.octet & kShiftNonLocking))
        FieldCode(ElementFieldOut(out), kFieldLockingCodeset, e.octet & kShiftCodesetMask, nullptr);
      continue;
    }
    const ElementRow* row = FindElementRow(ElementKey(e.codeset, e.identifier));
    PrintElementName(out, row, e.codeset, e.identifier);
    // Without a usable length the start of the next element is unknown, so the walk ends here and
    // this element gives no fields.
    if (!e.fits) {
      TextPuts(out, "IE length error");
      return;
    }
    ElementContents contents;
    contents.discriminator = discriminator;
    contents.element = e.element;
    // `element` begins at the length octet and `contents` just behind it: for 02 88 90 the
    // contents are 88 90. An empty element counts as length 0.
    contents.contents = SubView(e.element, 1, U8Or(e.element, 0));
    contents.octet = e.octet;
    if (e.element.size) (row ? row->print : PrintElementHex)(out, contents);
    // A row decides alone whether there are fields: if its `fields` is null none are written. The
    // separate lookup serves elements that have no row.
    if (FieldScopeOn(traceSettings.fieldDecode, ScopeOf(e)))
      if (ElementFieldPrinter fields = row ? row->fields : FindElementFields(ElementKey(e.codeset, e.identifier)))
        fields(ElementFieldOut(out), contents);
  }
}

void GatherElementFields(TextOut& scratch, ByteView message, uint32_t start, uint8_t discriminator) {
  ElementWalk walk = StartElementWalk(message, start);
  ElementStep e;
  while (NextElement(walk, &e)) {
    if (e.isShift) {
      if (!(e.octet & kShiftNonLocking))
        FieldCode(ElementFieldOut(scratch), kFieldLockingCodeset, e.octet & kShiftCodesetMask, nullptr);
      continue;
    }
    if (!e.fits) return;
    ElementContents contents;
    contents.discriminator = discriminator;
    contents.element = e.element;
    contents.contents = SubView(e.element, 1, U8Or(e.element, 0));
    contents.octet = e.octet;
    // The caller starts this walk when either scope is on, so each element must still be tested
    // against its own.
    if (!FieldScopeOn(traceSettings.fieldDecode, ScopeOf(e))) continue;
    if (ElementFieldPrinter fields = FindElementFields(ElementKey(e.codeset, e.identifier)))
      fields(ElementFieldOut(scratch), contents);
  }
}
