/*
 * Walks the children of a remote-operations component in their encoded order and records what it
 * finds. The Read functions move the caller's cursor and stop at the first element that is missing
 * or unfit, so the result code and the cursor position belong together. PrintRoseHeader then
 * prints whatever was recorded, even after an early stop, and the Decode header functions chain
 * both steps. DecodeNfe does a similar walk for the network facility extension but prints nothing.
 */
#include "facility/rose_components.h"

#include "facility/facility_text.h"
#include "facility/rose_codes.h"

namespace {

bool IsInvokeId(const BerCursor& c) {
  return CursorTag(c) == kTagInteger && CursorElement(c).contentLength <= kInvokeIdMaxOctets;
}

// Field by field: the operation value is set only where one is read.
void ClearHeader(RoseHeader* header) {
  header->depth = 0;
  header->noInvokeId = false;
  header->hasInvokeId = false;
  header->invokeId = 0;
  header->hasLinkedId = false;
  header->linkedId = 0;
  header->hasOperation = false;
  // The Decode functions test this flag even when no operation was read, so it must be cleared
  // along with hasOperation. The remaining operation fields may be stale and count only when
  // hasOperation is set.
  header->operation.recognised = false;
  header->operation.code = 0;
}

uint32_t InvokeIdOf(const BerCursor& c) {
  // The cast keeps 16 bits, so a result of -2 becomes 0xFFFE, not 0xFFFFFFFE.
  return static_cast<uint16_t>(ReadBerInteger(CursorContent(c), 0, CursorElement(c).contentLength));
}

// Entity elements carry one octet, 0 (endPINX) or 1 (anyTypeOfPINX).
bool EntityValue(const BerCursor& c, uint8_t* value) {
  // On failure *value is left untouched, so the record keeps its default 0.
  if (CursorElement(c).contentLength != 1) return false;
  uint8_t v;
  if (!ReadU8(CursorContent(c), 0, &v) || v > 1) return false;
  *value = v;
  return true;
}

}  // namespace

int ReadInvokeHeader(BerCursor& cursor, uint8_t profile, RoseHeader* header) {
  ClearHeader(header);
  if (FirstChild(cursor) != 0) return kHeaderNoChild;
  header->depth = CursorElement(cursor).depth;
  if (!IsInvokeId(cursor)) {
    header->noInvokeId = true;
    return kOperationInvalid;
  }
  header->hasInvokeId = true;
  header->invokeId = InvokeIdOf(cursor);
  if (NextSibling(cursor) != 0) return kHeaderInvokeIdOnly;
  if (CursorTag(cursor) == kTagLinkedId) {
    const BerElement& linked = CursorElement(cursor);
    // Up to four octets fit the 32-bit field. A longer linked identifier is not recorded, but it
    // is still stepped over and the operation after it is read.
    if (linked.contentLength < 5) {
      header->hasLinkedId = true;
      header->linkedId = static_cast<uint32_t>(ReadBerInteger(CursorContent(cursor), 0, linked.contentLength));
    }
    if (NextSibling(cursor) != 0) return kHeaderNoOperation;
  }
  // Set before the value is judged, so an element that is no operation value still gets its
  // "unknown" line.
  header->hasOperation = true;
  return ReadOperationValue(cursor, profile, &header->operation);
}

int ReadResultHeader(BerCursor& cursor, uint8_t profile, RoseHeader* header) {
  ClearHeader(header);
  // Taken now because FirstChild moves the cursor off the component, and the tag decides both the
  // NULL case and whether an operation is expected.
  const uint8_t componentTag = CursorTag(cursor);
  if (FirstChild(cursor) != 0) return kHeaderNoChild;
  header->depth = CursorElement(cursor).depth;
  if (IsInvokeId(cursor))
    header->invokeId = InvokeIdOf(cursor);
  else if (componentTag == kTagReject && CursorTag(cursor) == kTagNull)
    header->invokeId = 0;  // a Reject of a component whose invoke identifier was not understood
  else
    return kOperationInvalid;
  header->hasInvokeId = true;
  if (NextSibling(cursor) != 0) return kHeaderInvokeIdOnly;
  // For a ReturnError or Reject the walk ends with the cursor on the element after the invoke
  // identifier. The result is 0 although no operation was read, so hasOperation has to be
  // consulted.
  if (componentTag != kTagReturnResult) return kOperationFollowed;
  if (CursorTag(cursor) != kTagSequence || CursorElement(cursor).contentLength == 0) return kHeaderNoOperation;
  if (FirstChild(cursor) != 0) return kHeaderEmptyResult;
  header->hasOperation = true;
  return ReadOperationValue(cursor, profile, &header->operation);
}

void PrintRoseHeader(TextOut& out, const RoseHeader& header) {
  std::string_view indent = FacilityIndent(header.depth);
  if (header.noInvokeId) {
    PutFacilityIndent(out, indent);
    TextPuts(out, "no InvokeID");
  }
  if (header.hasInvokeId) {
    PutFacilityIndent(out, indent);
    TextPuts(out, "InvokeID 0x");
    TextHexLower(out, header.invokeId, 1);
  }
  if (header.hasLinkedId) {
    PutFacilityIndent(out, indent);
    TextPuts(out, "LinkedID 0x");
    TextHexLower(out, header.linkedId, 1);
  }
  // The operation is indented by its own depth, since in a ReturnResult it sits inside the
  // SEQUENCE, below the invoke identifier.
  if (header.hasOperation) PrintOperationValue(out, header.operation);
}

int DecodeInvokeHeader(TextOut& out, BerCursor& cursor, uint8_t profile, OperationCode* code) {
  RoseHeader header;
  int result = ReadInvokeHeader(cursor, profile, &header);
  PrintRoseHeader(out, header);
  if (header.operation.recognised) *code = header.operation.code;
  return result;
}

int DecodeResultHeader(TextOut& out, BerCursor& cursor, uint8_t profile, OperationCode* code) {
  RoseHeader header;
  int result = ReadResultHeader(cursor, profile, &header);
  PrintRoseHeader(out, header);
  if (code && header.operation.recognised) *code = header.operation.code;
  return result;
}

int DecodeNfe(const BerCursor& cursor, NfeRecord* record) {
  *record = NfeRecord{};
  record->nfe = cursor;
  // The walk uses a copy, so the caller's cursor stays on the component. A nonzero result tells
  // how far it got, and the fields filled until then remain in the record.
  BerCursor c = cursor;
  if (FirstChild(c) != 0 || CursorTag(c) != kTagSourceEntity) return 1;
  record->sourceEntity = c;
  if (!EntityValue(c, &record->sourceEntityValue)) return 1;
  if (NextSibling(c) != 0) return 2;
  if (CursorTag(c) == kTagSourceEntityAddress) {
    record->hasSourceEntityAddress = true;
    record->sourceEntityAddress = c;
    if (NextSibling(c) != 0) return 3;
  }
  if (CursorTag(c) != kTagDestinationEntity) return 4;
  record->destinationEntity = c;
  if (!EntityValue(c, &record->destinationEntityValue)) return 4;
  // The destination address is optional: a missing or different element here still gives 0, with
  // the flag left false.
  if (NextSibling(c) == 0 && CursorTag(c) == kTagDestinationEntityAddress) {
    record->hasDestinationEntityAddress = true;
    record->destinationEntityAddress = c;
  }
  return 0;
}
