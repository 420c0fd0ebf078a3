// Facility: per remote-operations component its kind, invoke identifier and
// operation or error value, read with the headers of the printed decode.
#include "common/trace_settings.h"
#include "facility/ber_element.h"
#include "facility/facility_decoder.h"
#include "facility/operation_catalogue.h"
#include "facility/rose_components.h"
#include "q931/element_fields.h"
#include "q931/q931_fields.h"

namespace {

constexpr FieldName kFieldProfile = {"Protocol profile", "q932.pp", kFormHex8};
constexpr FieldName kFieldComponent = {"Component", "q932.ros.ROS", kFormDecimal};
constexpr FieldName kFieldInvokeId = {"Invoke identifier", "q932.ros.present", kFormDecimal};
// Wireshark gives the linked identifier's value the invoke identifier's field.
constexpr FieldName kFieldLinkedId = {"Linked identifier", "q932.ros.present", kFormDecimal};
constexpr FieldName kFieldLocalValue = {"Operation value", "q932.ros.local", kFormDecimal};
constexpr FieldName kFieldGlobalValue = {"Operation value", "q932.ros.global", kFormText};
constexpr FieldName kFieldErrorValue = {"Error value", "q932.ros.local", kFormDecimal};
constexpr FieldName kFieldProblem = {"Problem", "q932.ros.problem", kFormDecimal};
// The problem's value, by the kind of problem (the tag's number).
constexpr FieldName kFieldProblemValues[] = {
    {"General problem", "q932.ros.general", kFormDecimal},
    {"Invoke problem", "q932.ros.invoke", kFormDecimal},
    {"Return result problem", "q932.ros.returnResult", kFormDecimal},
    {"Return error problem", "q932.ros.returnError", kFormDecimal},
};

const char* ComponentText(uint8_t tag) {
  switch (tag) {
    case kTagInvoke: return "invoke";
    case kTagReturnResult: return "returnResult";
    case kTagReturnError: return "returnError";
    case kTagReject: return "reject";
    default: return nullptr;
  }
}

void OperationFields(const FieldOut& out, const OperationValue& value) {
  if (value.form == kFormLocalValue) {
    char digits[16];
    FieldCode(out, kFieldLocalValue, ValueOf(value.code),
              value.recognised ? OperationName(value.code, digits) : nullptr);
    return;
  }
  if (value.form != kFormObjectIdentifier) return;
  TextLine arcs;
  for (uint32_t i = 0; i < value.oid.count; ++i) {
    if (i) TextChar(arcs, '.');
    TextUnsigned(arcs, value.oid.arc[i]);
  }
  FieldText(out, kFieldGlobalValue, MakeByteView(arcs.buffer, arcs.length));
}

void ComponentFields(const FieldOut& out, BerCursor component, uint8_t profile) {
  uint8_t tag = CursorTag(component);
  const char* text = ComponentText(tag);
  if (!text) return;
  FieldCode(out, kFieldComponent, tag & 0x1F, text);
  RoseHeader header;
  BerCursor c = component;
  int result = tag == kTagInvoke ? ReadInvokeHeader(c, profile, &header) : ReadResultHeader(c, profile, &header);
  if (header.hasInvokeId) FieldCode(out, kFieldInvokeId, header.invokeId, nullptr);
  if (header.hasLinkedId) FieldCode(out, kFieldLinkedId, header.linkedId, nullptr);
  if (header.hasOperation) OperationFields(out, header.operation);
  // A ReturnError's error value follows its invoke identifier.
  if (tag == kTagReturnError && result == kOperationFollowed && CursorTag(c) == kTagInteger) {
    ByteView value = CursorContent(c);
    FieldCode(out, kFieldErrorValue, static_cast<uint32_t>(ReadBerInteger(value, 0, value.size)), nullptr);
  }
  // A Reject's problem follows its invoke identifier: the kind by its tag, then the value.
  uint8_t problemTag = tag == kTagReject && result == kOperationFollowed ? CursorTag(c) : 0;
  if (problemTag >= kTagGeneralProblem && problemTag <= kTagReturnErrorProblem) {
    static constexpr const char* kKinds[] = {"general", "invoke", "returnResult", "returnError"};
    uint32_t kind = problemTag & 0x1F;
    FieldCode(out, kFieldProblem, kind, kKinds[kind]);
    ByteView value = CursorContent(c);
    FieldCode(out, kFieldProblemValues[kind], static_cast<uint32_t>(ReadBerInteger(value, 0, value.size)), nullptr);
  }
}

}  // namespace

void FacilityFields(const FieldOut& out, const ElementContents& e) {
  uint8_t profile;
  if (!ReadU8(e.contents, 0, &profile)) {
    FieldTruncated(out);
    return;
  }
  FieldCode(out, kFieldProfile, profile & 0x1F, nullptr);
  if (!IsDecodedProfile(profile)) return;
  ByteView data = SubView(e.contents, 1, e.contents.size - 1);
  // With -q the element's printer has just parsed these very octets; without
  // it an earlier entry's table may sit at the same address, so parse anew.
  const BerElementTable* parsed = traceSettings.facilityTrace ? ParsedFacilityTable(data) : nullptr;
  if (!parsed) {
    static BerElementTable table;  // large: kept out of the stack
    int status = ParseBerElements(data, table, kBerTableCapacity, kFacilityMaxDepth);
    if (status == kBerParseFull || status == kBerParseFailed) return;
    parsed = &table;
  }
  if (!parsed->entry[0].present) return;
  BerCursor component{parsed, 0};
  do {
    ComponentFields(out, component, profile);
  } while (NextSibling(component) == 0);
}
