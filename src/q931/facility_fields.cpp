// Facility: per remote-operations component its kind, invoke identifier,
// operation or error value (read with the headers of the printed decode), and
// the supplementary service's argument, result or error parameter field by
// field, under Wireshark's names.
#include "common/trace_settings.h"
#include "facility/ber_element.h"
#include "facility/facility_decoder.h"
#include "facility/operation_catalogue.h"
#include "facility/rose_components.h"
#include "facility/service_fields.h"
#include "q931/element_fields.h"
#include "q931/q931_fields.h"

namespace {

constexpr FieldName kFieldElementType = {"Element type", "q932.ie.type", kFormHex8};
constexpr FieldName kFieldElementLength = {"Element length", "q932.ie.len", kFormDecimal};
constexpr FieldName kFieldProfile = {"Protocol profile", "q932.pp", kFormHex8};
constexpr FieldName kFieldComponent = {"Component", "q932.ros.ROS", kFormDecimal};
// The component's own element, by its kind.
constexpr FieldName kFieldComponentElements[] = {
    {"invoke", "q932.ros.invoke_element", kFormNull},
    {"returnResult", "q932.ros.returnResult_element", kFormNull},
    {"returnError", "q932.ros.returnError_element", kFormNull},
    {"reject", "q932.ros.reject_element", kFormNull},
};
constexpr FieldName kFieldInvokeIdChoice = {"invokeId", "q932.ros.invokeId", kFormDecimal};
constexpr FieldName kFieldInvokeId = {"Invoke identifier", "q932.ros.present", kFormSigned};
constexpr FieldName kFieldInvokeIdAbsent = {"absent", "q932.ros.absent_element", kFormNull};
constexpr FieldName kFieldLinkedIdChoice = {"linkedId", "q932.ros.linkedId", kFormDecimal};
// Wireshark gives the linked identifier's value the invoke identifier's field.
constexpr FieldName kFieldLinkedId = {"Linked identifier", "q932.ros.present", kFormSigned};
constexpr FieldName kFieldOpcode = {"opcode", "q932.ros.opcode", kFormDecimal};
constexpr FieldName kFieldErrcode = {"errcode", "q932.ros.errcode", kFormDecimal};
constexpr FieldName kFieldLocalValue = {"Operation value", "q932.ros.local", kFormDecimal};
constexpr FieldName kFieldGlobalValue = {"Operation value", "q932.ros.global", kFormText};
constexpr FieldName kFieldErrorValue = {"Error value", "q932.ros.local", kFormDecimal};
constexpr FieldName kFieldErrorGlobal = {"Error value", "q932.ros.global", kFormText};
constexpr FieldName kFieldArgument = {"Argument", "q932.ros.argument", kFormBytes};
constexpr FieldName kFieldResultElement = {"result", "q932.ros.result_element", kFormNull};
constexpr FieldName kFieldResult = {"Result", "q932.ros.result", kFormBytes};
constexpr FieldName kFieldParameter = {"Parameter", "q932.ros.parameter", kFormBytes};
constexpr FieldName kFieldUndecoded = {"Undecoded", "q932.ros.undecoded", kFormNull};
constexpr FieldName kFieldEtsiOperation = {"Operation", "isdn_sup.operation", kFormDecimal};
constexpr FieldName kFieldEtsiError = {"Error", "isdn_sup.error", kFormDecimal};
constexpr FieldName kFieldQsigOperation = {"Operation", "qsig.operation", kFormDecimal};
constexpr FieldName kFieldQsigService = {"Service", "qsig.service", kFormDecimal};
constexpr FieldName kFieldQsigError = {"Error", "qsig.error", kFormDecimal};
// An operation given by an object identifier that Wireshark leaves undecoded:
// by its catalogue name (its value alone would not tell the family).
constexpr FieldName kFieldVornOperation = {"Operation", "vorn.isdn-sup.operation", kFormText};
constexpr FieldName kFieldProblem = {"Problem", "q932.ros.problem", kFormDecimal};
// The problem's value, by the kind of problem (the tag's number).
constexpr FieldName kFieldProblemValues[] = {
    {"General problem", "q932.ros.general", kFormSigned},
    {"Invoke problem", "q932.ros.invoke", kFormSigned},
    {"Return result problem", "q932.ros.returnResult", kFormSigned},
    {"Return error problem", "q932.ros.returnError", kFormSigned},
};

// The supplementary-service fields are nested this much under -V.
constexpr uint32_t kServiceIndent = 2;

const char* ComponentText(uint8_t tag) {
  switch (tag) {
    case kTagInvoke: return "invoke";
    case kTagReturnResult: return "returnResult";
    case kTagReturnError: return "returnError";
    case kTagReject: return "reject";
    default: return nullptr;
  }
}

// The dialect whose tables name the operation; false for the other families.
bool OperationDialect(const OperationValue& value, uint8_t* dialect) {
  if (!value.recognised) return false;
  uint32_t catalogue = CatalogueOf(value.code);
  if (value.form == kFormLocalValue && catalogue == kCatalogueEtsi) *dialect = kDialectEtsi;
  else if (value.form == kFormLocalValue && catalogue == kCatalogueQsig) *dialect = kDialectQsig;
  else if (value.form == kFormObjectIdentifier && catalogue == kCatalogueEtsiEct) *dialect = kDialectEtsiEct;
  else if (value.form == kFormObjectIdentifier && catalogue == kCatalogueEtsiMwi) *dialect = kDialectEtsiMwi;
  else if (value.form == kFormObjectIdentifier && catalogue == kCatalogueEtsiCcbs) *dialect = kDialectEtsiCcbs;
  else if (value.form == kFormObjectIdentifier && catalogue == kCatalogueEtsiCcnr) *dialect = kDialectEtsiCcnr;
  else return false;
  return true;
}

// The dialect of an error value, which names no family of its own: the profile's.
uint8_t ErrorDialect(uint8_t profile) { return profile == kProfileIsoQsig ? kDialectQsig : kDialectEtsi; }

void GlobalValue(const FieldOut& out, const FieldName& name, const OperationValue& value) {
  TextLine arcs;
  for (uint32_t i = 0; i < value.oid.count; ++i) {
    if (i) TextChar(arcs, '.');
    TextUnsigned(arcs, value.oid.arc[i]);
  }
  FieldText(out, name, MakeByteView(arcs.buffer, arcs.length));
}

// `name`: the catalogue's name of a recognised local value, or nullptr.
void OperationFields(const FieldOut& out, const OperationValue& value, const char* name) {
  if (value.form == kFormLocalValue) {
    FieldCode(out, kFieldOpcode, 0, "local");
    FieldCode(out, kFieldLocalValue, ValueOf(value.code), name);
  } else if (value.form == kFormObjectIdentifier) {
    FieldCode(out, kFieldOpcode, 1, "global");
    GlobalValue(out, kFieldGlobalValue, value);
  }
}

// The operation by its dialect's name and the argument or result decoded by
// its type; an operation the tables do not have is marked undecoded.
void ServiceOperationFields(const FieldOut& out, const RoseHeader& header, const char* name,
                            const BerCursor* contents, bool result) {
  uint8_t dialect;
  const ServiceOperation* row = nullptr;
  if (header.hasOperation && OperationDialect(header.operation, &dialect)) {
    uint32_t value = ValueOf(header.operation.code);
    row = FindServiceOperation(dialect, value);
    if (dialect == kDialectEtsi) {
      FieldCode(out, kFieldEtsiOperation, value, name);
    } else if (dialect != kDialectQsig) {
      if (name) FieldText(out, kFieldVornOperation, MakeByteView(name, static_cast<uint32_t>(__builtin_strlen(name))));
    } else {
      FieldCode(out, kFieldQsigOperation, value, name);
      if (row && row->service) FieldCode(out, kFieldQsigService, row->service, nullptr);
    }
  }
  // Wireshark marks the operations given by object identifiers undecoded,
  // and so do these fields, also where the rows decode them.
  if (!row || (header.hasOperation && header.operation.form == kFormObjectIdentifier)) {
    if (header.hasOperation) FieldPresent(out, kFieldUndecoded);
    if (!row) return;
  }
  int16_t type = result ? row->result : row->argument;
  if (contents && type >= 0) ServiceFields(FieldsNested(out, kServiceIndent), *contents, type);
}

void InvokeIdFields(const FieldOut& out, const BerCursor& component, const RoseHeader& header) {
  BerCursor first = component;
  if (FirstChild(first) == 0 && CursorTag(first) == kTagNull) {
    FieldCode(out, kFieldInvokeIdChoice, 1, "absent");
    FieldPresent(out, kFieldInvokeIdAbsent);
    return;
  }
  if (!header.hasInvokeId) return;
  // INTEGER (-32768..32767): shown with its sign.
  ByteView id = CursorContent(first);
  FieldCode(out, kFieldInvokeIdChoice, 0, "present");
  FieldCode(out, kFieldInvokeId, static_cast<uint32_t>(ReadBerInteger(id, 0, id.size)), nullptr);
}

void ComponentFields(const FieldOut& out, BerCursor component, uint8_t profile) {
  uint8_t tag = CursorTag(component);
  const char* text = ComponentText(tag);
  if (!text) {
    // The network facility extension, the interpretation and the network
    // protocol profile: decoded by their types like an argument.
    const ServiceOperation* row = FindServiceOperation(kDialectQ932, tag);
    if (row) ServiceFields(out, component, row->argument);
    return;
  }
  uint32_t kind = tag & 0x1F;
  FieldCode(out, kFieldComponent, kind, text);
  FieldPresent(out, kFieldComponentElements[kind - 1]);
  // The header the element's printed decode has just read, else read here.
  RoseHeader own;
  const RoseHeader* read = &own;
  BerCursor c = component;
  int result;
  const ReadComponentHeader* kept =
      tag == kTagInvoke || tag == kTagReturnResult ? ParsedComponentHeader(c.table, c.at, profile) : nullptr;
  if (kept) {
    read = &kept->header;
    result = kept->result;
    c.at = kept->after;
  } else {
    result = tag == kTagInvoke ? ReadInvokeHeader(c, profile, &own) : ReadResultHeader(c, profile, &own);
  }
  const RoseHeader& header = *read;
  InvokeIdFields(out, component, header);
  if (header.hasLinkedId) {
    FieldCode(out, kFieldLinkedIdChoice, 0, "present");
    FieldCode(out, kFieldLinkedId, header.linkedId, nullptr);
  }
  const bool follows = result == kOperationFollowed || result == kOperationUnknownFollowed;
  // The operation's name, looked up once for both of its fields.
  char digits[kUnsignedDigitsMax + 1];
  const char* name = header.hasOperation && header.operation.recognised
                         ? OperationName(header.operation.code, digits)
                         : nullptr;
  if (tag == kTagInvoke) {
    if (header.hasOperation) OperationFields(out, header.operation, name);
    if (follows) FieldBytes(out, kFieldArgument, ElementOctets(*c.table, CursorElement(c)));
    ServiceOperationFields(out, header, name, follows ? &c : nullptr, false);
    return;
  }
  if (tag == kTagReturnResult) {
    if (header.hasOperation) {
      FieldPresent(out, kFieldResultElement);
      OperationFields(out, header.operation, name);
      if (follows) FieldBytes(out, kFieldResult, ElementOctets(*c.table, CursorElement(c)));
      ServiceOperationFields(out, header, name, follows ? &c : nullptr, true);
    }
    return;
  }
  if (tag == kTagReturnError) {
    // The error value follows the invoke identifier, then its parameter.
    if (result != kOperationFollowed) return;
    uint8_t valueTag = CursorTag(c);
    if (valueTag == kTagObjectIdentifier) {
      FieldCode(out, kFieldErrcode, 1, "global");
      OperationValue oid;
      oid.form = kFormObjectIdentifier;
      CollectObjectIdentifierArcs(CursorContent(c), &oid.oid);
      GlobalValue(out, kFieldErrorGlobal, oid);
      FieldPresent(out, kFieldUndecoded);
      return;
    }
    if (valueTag != kTagInteger) return;
    ByteView bytes = CursorContent(c);
    uint32_t value = static_cast<uint32_t>(ReadBerInteger(bytes, 0, bytes.size));
    uint8_t dialect = ErrorDialect(profile);
    const ServiceError* error = FindServiceError(dialect, value);
    FieldCode(out, kFieldErrcode, 0, "local");
    FieldCode(out, kFieldErrorValue, value, error ? error->name : nullptr);
    bool parameter = NextSibling(c) == 0;
    if (parameter) FieldBytes(out, kFieldParameter, ElementOctets(*c.table, CursorElement(c)));
    if (!error) {
      FieldPresent(out, kFieldUndecoded);
      return;
    }
    FieldCode(out, dialect == kDialectEtsi ? kFieldEtsiError : kFieldQsigError, value, error->name);
    if (parameter && error->parameter >= 0) ServiceFields(FieldsNested(out, kServiceIndent), c, error->parameter);
    return;
  }
  // A Reject's problem follows its invoke identifier: the kind by its tag, then the value.
  uint8_t problemTag = result == kOperationFollowed ? CursorTag(c) : 0;
  if (problemTag >= kTagGeneralProblem && problemTag <= kTagReturnErrorProblem) {
    static constexpr const char* kKinds[] = {"general", "invoke", "returnResult", "returnError"};
    uint32_t problem = problemTag & 0x1F;
    FieldCode(out, kFieldProblem, problem, kKinds[problem]);
    ByteView value = CursorContent(c);
    FieldCode(out, kFieldProblemValues[problem], static_cast<uint32_t>(ReadBerInteger(value, 0, value.size)), nullptr);
  }
}

}  // namespace

void FacilityFields(const FieldOut& out, const ElementContents& e) {
  uint8_t profile;
  if (!ReadU8(e.contents, 0, &profile)) {
    FieldTruncated(out);
    return;
  }
  FieldCode(out, kFieldElementType, 0x1C, nullptr);
  FieldCode(out, kFieldElementLength, e.contents.size, nullptr);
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
