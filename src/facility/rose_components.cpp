#include "facility/rose_components.h"

#include "facility/facility_text.h"
#include "facility/rose_codes.h"

namespace {

bool IsInvokeId(const BerCursor& c) {
  return CursorTag(c) == kTagInteger && CursorElement(c).contentLength <= kInvokeIdMaxOctets;
}

uint32_t InvokeIdOf(const BerCursor& c) {
  return static_cast<uint16_t>(ReadBerInteger(CursorContent(c), 0, CursorElement(c).contentLength));
}

void PrintInvokeId(TextOut& out, const BerCursor& c, uint32_t id) {
  std::string_view indent = FacilityIndent(CursorElement(c).depth);
  TextPut(out, indent.data(), indent.size());
  TextPuts(out, "InvokeID 0x");
  TextHexLower(out, id, 1);
}

// Entity elements carry one octet, 0 (endPINX) or 1 (anyTypeOfPINX).
bool EntityValue(const BerCursor& c, uint8_t* value) {
  if (CursorElement(c).contentLength != 1) return false;
  uint8_t v;
  if (!ReadU8(CursorContent(c), 0, &v) || v > 1) return false;
  *value = v;
  return true;
}

}  // namespace

int DecodeInvokeHeader(TextOut& out, BerCursor& cursor, uint8_t profile, OperationCode* code) {
  if (FirstChild(cursor) != 0) return kHeaderNoChild;
  std::string_view indent = FacilityIndent(CursorElement(cursor).depth);
  const int size = static_cast<int>(indent.size());
  if (!IsInvokeId(cursor)) {
    TextPrintf(out, "%.*sno InvokeID", size, indent.data());
    return kOperationInvalid;
  }
  PrintInvokeId(out, cursor, InvokeIdOf(cursor));
  if (NextSibling(cursor) != 0) return kHeaderInvokeIdOnly;
  if (CursorTag(cursor) == kTagLinkedId) {
    const BerElement& linked = CursorElement(cursor);
    if (linked.contentLength < 5)
      TextPrintf(out, "%.*sLinkedID 0x%x", size, indent.data(),
                 static_cast<uint32_t>(ReadBerInteger(CursorContent(cursor), 0, linked.contentLength)));
    if (NextSibling(cursor) != 0) return kHeaderNoOperation;
  }
  return DecodeOperationValue(out, cursor, profile, code);
}

int DecodeResultHeader(TextOut& out, BerCursor& cursor, uint8_t profile, OperationCode* code) {
  const uint8_t componentTag = CursorTag(cursor);
  if (FirstChild(cursor) != 0) return kHeaderNoChild;
  uint32_t id;
  if (IsInvokeId(cursor))
    id = InvokeIdOf(cursor);
  else if (componentTag == kTagReject && CursorTag(cursor) == kTagNull)
    id = 0;  // a Reject of a component whose invoke identifier was not understood
  else
    return kOperationInvalid;
  PrintInvokeId(out, cursor, id);
  if (NextSibling(cursor) != 0) return kHeaderInvokeIdOnly;
  if (componentTag != kTagReturnResult) return kOperationFollowed;
  if (CursorTag(cursor) != kTagSequence || CursorElement(cursor).contentLength == 0) return kHeaderNoOperation;
  if (FirstChild(cursor) != 0) return kHeaderEmptyResult;
  OperationCode ignored;
  return DecodeOperationValue(out, cursor, profile, code ? code : &ignored);
}

int DecodeNfe(const BerCursor& cursor, NfeRecord* record) {
  *record = NfeRecord{};
  record->nfe = cursor;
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
  if (NextSibling(c) == 0 && CursorTag(c) == kTagDestinationEntityAddress) {
    record->hasDestinationEntityAddress = true;
    record->destinationEntityAddress = c;
  }
  return 0;
}
