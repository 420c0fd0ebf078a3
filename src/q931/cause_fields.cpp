// The field lines (-V, --json) of a Cause element, from its reader
// (cause_reader.h): the Q.931 layout with its diagnostics, or 1TR6's value
// octet with an optional location.
#include "common/name_table.h"
#include "q931/cause_reader.h"
#include "q931/cause_texts.h"
#include "q931/element_fields.h"
#include "q931/field_texts.h"
#include "q931/q931_codes.h"
#include "q931/q931_fields.h"

namespace {

// The reader hands over seven bits, so a value such as 1 can arrive. It has no entry here, and the
// number then goes out with nullptr as its text.
constexpr CodeName kRecommendations[] = {{0, "Q.931"}, {3, "X.21"}, {4, "X.25"}, {5, "Q.1031/Q.1051"}};

// Indexed by the top three bits of the 7-bit cause value, so it needs eight entries. The first two
// are alike because values 0 to 31 are all normal events.
constexpr const char* kCauseClasses[] = {
    "Normal event", "Normal event", "Resource unavailable", "Service or option not available",
    "Service or option not implemented", "Invalid message", "Protocol error", "Interworking",
};

constexpr CodeName kAttributes[] = {
    {1, "Information transfer capability"}, {2, "Information transfer mode"}, {3, "Information transfer rate"},
    {4, "Structure"},                       {5, "Configuration"},             {6, "Establishment"},
    {7, "Symmetry"},                        {8, "Information transfer rate (destination to origination)"},
    {9, "Layer identification"},            {10, "Rate multiplier"},
};

// Cause values whose diagnostics have a form of their own.
constexpr uint8_t kCauseMandatoryElementMissing = 96;
constexpr uint8_t kCauseMessageTypeUnknown = 97;
constexpr uint8_t kCauseMessageNotCompatible = 98;
constexpr uint8_t kCauseElementUnknown = 99;
constexpr uint8_t kCauseInvalidContents = 100;
constexpr uint8_t kCauseWrongCallState = 101;
constexpr uint8_t kCauseTimerExpiry = 102;

// The bearer capability causes, whose diagnostics are a list of the attribute numbers in
// kAttributes.
bool IsAttributeCause(uint8_t value) { return value == 57 || value == 58 || value == 65; }

void DiagnosticFields(const FieldOut& out, uint8_t value, ByteView diagnostics) {
  // Besides skipping an empty line, this guards the read of data[0] further down.
  if (!diagnostics.size) return;
  switch (value) {
    case kCauseTimerExpiry:
      FieldText(out, kFieldDiagnosticTimer, diagnostics);
      return;
    case kCauseMandatoryElementMissing:
    case kCauseElementUnknown:
    case kCauseInvalidContents:
      for (uint32_t i = 0; i < diagnostics.size; ++i) {
        uint8_t identifier = diagnostics.data[i];
        // Each octet is looked up as an element of codeset 0. A row with an empty name also comes
        // back as nullptr, and data() can serve as C text because the table's names are string
        // literals.
        const ElementRow* row = FindElementRow(ElementKey(0, identifier));
        FieldCode(out, kFieldDiagnosticElement, identifier, row ? row->name.data() : nullptr);
      }
      return;
    case kCauseMessageTypeUnknown:
    case kCauseMessageNotCompatible:
    case kCauseWrongCallState:
      // Only the first octet is read as the message type.
      FieldCode(out, kFieldDiagnosticMessage, diagnostics.data[0], nullptr);
      return;
    default:
      break;
  }
  if (IsAttributeCause(value)) {
    // The raw octets go out first because the loop stops at the first one with bit 7 set: 01 82 83
    // gives attributes 1 and 2, and 83 shows only in this line.
    FieldBytes(out, kFieldDiagnostics, diagnostics);
    for (uint32_t i = 0; i < diagnostics.size; ++i) {
      uint8_t attribute = diagnostics.data[i] & 0x7F;
      FieldCode(out, kFieldDiagnosticAttribute, attribute, NameOf(kAttributes, attribute, nullptr));
      if (diagnostics.data[i] & 0x80) break;
    }
    return;
  }
  FieldBytes(out, kFieldDiagnostics, diagnostics);
}

}  // namespace

// The mask keeps the index within the table even when the caller leaves bit 7 set.
const char* CauseClassText(uint8_t value) { return kCauseClasses[(value >> 4) & 7]; }

void CauseFields(const FieldOut& out, const ElementContents& e) {
  CauseField cause;
  ReadCauseField(e.discriminator, e.contents, &cause);
  const char* text = CauseTextFor(e.discriminator, cause.value);
  // There is no truncated case here, since the reader turns an empty element into value 0.
  if (e.discriminator == kDiscriminator1tr6) {
    FieldCode(out, kFieldCauseValue, cause.value, text);
    if (cause.diagnostics.size) FieldCode(out, kFieldCauseLocation, cause.diagnostics.data[0], nullptr);
    return;
  }
  // Unset only when the element is empty.
  if (!cause.hasLocation) {
    FieldTruncated(out);
    return;
  }
  FieldCode(out, kFieldCodingStandard, cause.coding, CodingStandardText(cause.coding));
  FieldCode(out, kFieldCauseLocation, cause.location, LocationText(cause.location));
  if (cause.hasRecommendation)
    FieldCode(out, kFieldRecommendation, cause.recommendation, NameOf(kRecommendations, cause.recommendation, nullptr));
  if (!cause.hasValue) {
    FieldTruncated(out);
    return;
  }
  // The value has 7 bits, so the shift stays within 0 to 7: 102 >> 4 is 6, "Protocol error".
  FieldCode(out, kFieldCauseClass, cause.value >> 4, kCauseClasses[cause.value >> 4]);
  FieldCode(out, kFieldCauseValue, cause.value, text);
  DiagnosticFields(out, cause.value, cause.diagnostics);
}
