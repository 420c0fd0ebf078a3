// Entry of the facility decoding: the protocol profile, the parse into the
// element table, and one block of lines per top-level component.
#include "facility/facility_decoder.h"

#include "common/name_table.h"
#include "facility/argument_decoders.h"
#include "facility/ber_element.h"
#include "facility/facility_text.h"
#include "facility/operation_value.h"
#include "facility/rose_codes.h"
#include "facility/rose_components.h"

namespace {
BerElementTable facilityTable;  // large, and cleared by the parse only as far as it was used
int facilityTableStatus = kBerParseFailed;
// The headers of the Invoke and ReturnResult components of that table as
// the decode below read them, for the field decode of the same element.
constexpr uint32_t kHeadersKept = 8;
ReadComponentHeader headersRead[kHeadersKept];
uint32_t headersReadCount = 0;
}  // namespace

namespace {

constexpr const char* kEntityNames[2] = {"endPINX", "anyTypeOfPINX"};
constexpr const char* kInterpretationNames[3] = {"discardAnyUnrecognisedPdu", "clearCallIfAnyInvokePduNotRecognised",
                                                 "rejectAnyUnrecognisedPdu"};

// Each problem table is indexed by the first content octet of the problem element; DecodeReject
// picks the table by the element's tag.
constexpr const char* kGeneralProblems[] = {"unrecognisedAPDU", "mistypedAPDU", "badlyStructuredAPDU"};
constexpr const char* kInvokeProblems[] = {"duplicateInvokation",      "unrecognisedOperation",
                                           "mistypedArgument",         "resourceLimitation",
                                           "initiatorReleasing",       "inrecognisedLinkedIdentifier",
                                           "linkedResponseUnexpected", "unexpectedChildOperation"};
constexpr const char* kReturnResultProblems[] = {"unrecognisedInvocation", "resultResponseUnexpected",
                                                 "mistypedResult"};
constexpr const char* kReturnErrorProblems[] = {"unrecognisedInvocation", "errorResponseUnexpected",
                                                "unrecognisedError", "unexpectedError", "mistypedParameter"};

// The component line "<indent><tag> <title>(<content length>):".
void PrintComponentLine(TextOut& out, const BerCursor& k, const char* title) {
  // Component tags print in upper case hex, while PrintElementTree prints its tags in lower case.
  PutElementHead(out, FacilityIndent(CursorElement(k).depth), CursorTag(k), true, title,
                 CursorElement(k).contentLength);
}

// The first content octet of an element that has one.
bool FirstContentOctet(const BerCursor& c, uint8_t* value) {
  // The length field can claim more octets than the data hold. The content view is cut to the
  // data, so the read can still fail after the length test has passed.
  return CursorElement(c).contentLength != 0 && ReadU8(CursorContent(c), 0, value);
}

void DecodeInterpretation(TextOut& out, const BerCursor& k) {
  PrintComponentLine(out, k, "Interpretation");
  uint8_t v;
  if (!FirstContentOctet(k, &v)) return;  // no value to show
  std::string_view indent = FacilityIndent(CursorElement(k).depth + 1u);
  const int size = static_cast<int>(indent.size());
  const char* name = NameAt(kInterpretationNames, v, nullptr);
  // Value 1 prints as "01 clearCallIfAnyInvokePduNotRecognised"; value 3 lies past the table and
  // prints as "unknown Interpretation 3".
  if (name)
    TextPrintf(out, "%.*s%2.2x %s", size, indent.data(), v, name);
  else
    TextPrintf(out, "%.*sunknown Interpretation %x", size, indent.data(), v);
}

// DecodeInvokeHeader or DecodeResultHeader (by the component's tag), the
// header kept for the fields where there is room.
int DecodeKeptHeader(TextOut& out, BerCursor& c, uint8_t profile, OperationCode* op) {
  RoseHeader own;
  ReadComponentHeader* kept = headersReadCount < kHeadersKept ? &headersRead[headersReadCount++] : nullptr;
  RoseHeader& header = kept ? kept->header : own;
  uint32_t at = c.at;
  int result = CursorTag(c) == kTagInvoke ? ReadInvokeHeader(c, profile, &header) : ReadResultHeader(c, profile, &header);
  if (kept) {
    kept->at = at;
    kept->profile = profile;
    kept->result = result;
    kept->after = c.at;
  }
  PrintRoseHeader(out, header);
  if (header.operation.recognised) *op = header.operation.code;
  return result;
}

void DecodeInvoke(TextOut& out, const BerCursor& k, uint8_t profile) {
  PrintComponentLine(out, k, "Invoke");
  BerCursor c = k;
  OperationCode op = 0;
  int r = DecodeKeptHeader(out, c, profile, &op);
  if (r != kOperationFollowed && r != kOperationUnknownFollowed && r != kOperationOidLast &&
      r != kOperationLocalLast && r != kOperationUnknownLast) {
    std::string_view indent = FacilityIndent(CursorElement(k).depth);
    TextPrintf(out, "%.*sParse Error2 %x", static_cast<int>(indent.size()), indent.data(), static_cast<unsigned>(r));
    DumpOctets(out, ElementOctets(*k.table, CursorElement(k)), nullptr, indent);
    return;
  }
  if (r == kOperationUnknownFollowed || r == kOperationUnknownLast) {
    PrintElementTree(out, c);
    return;
  }
  PrintOperation(out, c, op);
  if (r != kOperationFollowed) return;
  if (op == kQsigAocFinal || op == kQsigAocInterim) {
    CurrencyAmountRecord amount;
    if (DecodeCurrencyAmount(c, &amount) == 0) PrintCurrencyAmount(out, c, amount);
  } else if (op == kQsigCmnInform) {
    CmnRecord cmn;
    if (DecodeCmnArgument(c, &cmn) == 0) PrintCmnArgument(out, c, cmn);
  } else {
    PrintElementTree(out, c);
  }
}

void DecodeReturnResult(TextOut& out, const BerCursor& k, uint8_t profile) {
  PrintComponentLine(out, k, "ReturnResult APDU");
  BerCursor c = k;
  OperationCode op = 0;
  int r = DecodeKeptHeader(out, c, profile, &op);
  // Only a result whose operation value is followed by the result, or an
  // object identifier alone, shows the operation.
  if (r != kOperationFollowed && r != kOperationOidLast) return;
  PrintOperation(out, c, op);
  if (r == kOperationFollowed) PrintElementTree(out, c);
}

void DecodeReturnError(TextOut& out, const BerCursor& k) {
  PrintComponentLine(out, k, "ReturnError APDU");
  BerCursor c = k;
  // The null pointer asks for no operation code, as only the status is used here. Whatever follows
  // the header prints as a generic tree.
  if (DecodeResultHeader(out, c, 0, nullptr) == kOperationFollowed) PrintElementTree(out, c);
}

void DecodeReject(TextOut& out, const BerCursor& k) {
  PrintComponentLine(out, k, "Reject APDU");
  BerCursor c = k;
  if (DecodeResultHeader(out, c, 0, nullptr) != kOperationFollowed) return;
  std::string_view indent = FacilityIndent(CursorElement(c).depth);
  const int size = static_cast<int>(indent.size());
  const uint8_t t = CursorTag(c);
  const char* format;
  const char* name;
  uint8_t v;
  // v is set only when hasValue is true, so each case below tests hasValue before it looks up a
  // name.
  bool hasValue = FirstContentOctet(c, &v);
  // Each case sets both format and name, and the default returns, so neither is used unset
  // afterwards. The formats must keep the same argument order: indent size, indent, tag, name. An
  // invoke problem of value 2, for instance, shows "mistypedArgument".
  switch (t) {
    case kTagGeneralProblem:
      format = "%.*s%2.2x GeneralProblem %s";
      name = hasValue ? NameAt(kGeneralProblems, v, nullptr) : nullptr;
      break;
    case kTagInvokeProblem:
      format = "%.*s%2.2x InvokeProblem %s";
      name = hasValue ? NameAt(kInvokeProblems, v, nullptr) : nullptr;
      break;
    case kTagReturnResultProblem:
      format = "%.*s%2.2x ReturnResultProblem %s";
      name = hasValue ? NameAt(kReturnResultProblems, v, nullptr) : nullptr;
      break;
    case kTagReturnErrorProblem:
      format = "%.*s%2.2x ReturnErrorProblem %s";
      name = hasValue ? NameAt(kReturnErrorProblems, v, nullptr) : nullptr;
      break;
    default:
      TextPrintf(out, "%.*s%2.2x unknown value ", size, indent.data(), t);
      return;
  }
  // A problem value outside its table (or missing) is not shown.
  if (name) TextPrintf(out, format, size, indent.data(), t, name);
}

void PrintEntityAddress(TextOut& out, const BerCursor& address, const char* title) {
  std::string_view indent = FacilityIndent(CursorElement(address).depth);
  TextPrintf(out, "%.*s%s ", static_cast<int>(indent.size()), indent.data(), title);
  // FirstChild moves its cursor, hence the copy. From the first child, PrintElementTree also
  // prints the later children, since they share its depth; an address without children shows its
  // title alone.
  BerCursor child = address;
  if (FirstChild(child) == 0) PrintElementTree(out, child);
}

void DecodeNfeComponent(TextOut& out, const BerCursor& k) {
  PrintComponentLine(out, k, "NFE");
  NfeRecord nfe;
  if (DecodeNfe(k, &nfe) != 0) return;
  // Both entity lines use the depth of the source entity. Their tag digits 80 and 82 are fixed
  // text, not read from the elements.
  std::string_view indent = FacilityIndent(CursorElement(nfe.sourceEntity).depth);
  const int size = static_cast<int>(indent.size());
  TextPrintf(out, "%.*s80 Source Entity %s", size, indent.data(), NameAt(kEntityNames, nfe.sourceEntityValue, "?"));
  if (nfe.hasSourceEntityAddress) PrintEntityAddress(out, nfe.sourceEntityAddress, "A1 Source Entity Address");
  TextPrintf(out, "%.*s82 Destination Entity %s", size, indent.data(),
             NameAt(kEntityNames, nfe.destinationEntityValue, "?"));
  if (nfe.hasDestinationEntityAddress)
    PrintEntityAddress(out, nfe.destinationEntityAddress, "A3 Destination Entity Address");
}

}  // namespace

const ReadComponentHeader* ParsedComponentHeader(const BerElementTable* table, uint32_t at, uint8_t profile) {
  if (table != &facilityTable) return nullptr;
  for (uint32_t i = 0; i < headersReadCount; ++i)
    if (headersRead[i].at == at && headersRead[i].profile == profile) return &headersRead[i];
  return nullptr;
}

// The match is on address and size, and the octets are not compared. The result therefore holds
// only while the buffer keeps the octets that were parsed.
const BerElementTable* ParsedFacilityTable(ByteView data) {
  const BerElementTable& table = facilityTable;
  bool usable = facilityTableStatus == kBerParseComplete || facilityTableStatus == kBerParseSyntaxError;
  return usable && table.data.data == data.data && table.data.size == data.size ? &table : nullptr;
}

void DecodeFacility(TextOut& out, ByteView element) {
  uint8_t length;
  uint8_t profile;
  // An empty element (L = 0) has no profile octet: nothing to decode.
  if (!ReadU8(element, 0, &length) || length == 0 || !ReadU8(element, 1, &profile)) return;
  std::string_view top = FacilityIndent(0);
  const int topSize = static_cast<int>(top.size());
  if (!IsDecodedProfile(profile)) {
    TextPrintf(out, "%.*sUnknown Protocol Profile %2x", topSize, top.data(), profile);
    return;
  }

  BerElementTable& table = facilityTable;
  int status = ParseBerElements(SubView(element, 2, length - 1u), table, kBerTableCapacity, kFacilityMaxDepth);
  facilityTableStatus = status;
  headersReadCount = 0;
  if (status == kBerParseSyntaxError) {
    TextPrintf(out, "%.*s!!!!!Syntaxerror detected!!!!!", topSize, top.data());
  } else if (status != kBerParseComplete) {
    TextPrintf(out, "%.*sParse Error1 %x", topSize, top.data(), static_cast<unsigned>(status));
    return;
  }
  // One of the three profiles above: always two digits.
  PutFacilityIndent(out, top);
  TextHexLower(out, profile, 2);
  TextPuts(out, " Protocol Profile ");
  if (!table.entry[0].present) return;

  BerCursor k{&table, 0};
  do {
    switch (CursorTag(k)) {
      case kTagInterpretation: DecodeInterpretation(out, k); break;
      case kTagInvoke: DecodeInvoke(out, k, profile); break;
      case kTagReturnResult: DecodeReturnResult(out, k, profile); break;
      case kTagReturnError: DecodeReturnError(out, k); break;
      case kTagReject: DecodeReject(out, k); break;
      case kTagNfe: DecodeNfeComponent(out, k); break;
      default: PrintElementTree(out, k); break;
    }
  } while (NextSibling(k) == 0);
}
