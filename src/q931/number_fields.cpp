// The field lines (-V, --json) of party numbers, subaddresses and 1TR6's
// connected address.
#include "common/name_table.h"
#include "q931/element_fields.h"
#include "q931/number_reader.h"
#include "q931/q931_fields.h"

namespace {

// Looked up by code, not by position: the reader's type is three bits wide, and 5 has no row here.
constexpr CodeName kNumberTypes[] = {
    {0, "Unknown"},          {1, "International number"}, {2, "National number"}, {3, "Network specific number"},
    {4, "Subscriber number"}, {6, "Abbreviated number"},   {7, "Reserved for extension"},
};
constexpr CodeName kNumberingPlans[] = {
    {0, "Unknown"},       {1, "E.164 ISDN/telephony numbering"}, {3, "X.121 data numbering"},
    {4, "F.69 Telex numbering"}, {8, "National standard numbering"}, {9, "Private numbering"},
    {15, "Reserved for extension"},
};
// Indexed directly by the reader's two-bit value, so this table and kScreenings need exactly four
// entries in code order.
constexpr const char* kPresentations[] = {"Presentation allowed", "Presentation restricted",
                                          "Number not available due to interworking", "Reserved"};
constexpr const char* kScreenings[] = {"User-provided, not screened", "User-provided, verified and passed",
                                       "User-provided, verified and failed", "Network provided"};
constexpr CodeName kRedirectionReasons[] = {
    {0, "Unknown"},           {1, "Call forwarding busy"}, {2, "Call forwarding no reply"},
    {4, "Call deflection"},   {9, "Called DTE out of order"}, {10, "Call forwarding by the called DTE"},
    {15, "Call forwarding unconditional"},
};
// Looked up with the same three type bits as a party number, but under these meanings.
constexpr CodeName kSubaddressTypes[] = {{0, "NSAP (X.213/ISO 8348 AD2)"}, {2, "User specified"}};

// Reads the contents once and writes fields in octet order. For 21 83 31 32, octet 0x21 gives type
// 2 and plan 1, 0x83 gives presentation 0 and screening 3 and ends the leading group, and the
// digits are "12".
void NumberFields(const FieldOut& out, ByteView contents, const FieldName& digits) {
  NumberField n;
  ReadNumberField(contents, &n);
  // False only for empty contents, since any first octet yields a type and a plan.
  if (!n.hasType) {
    FieldTruncated(out);
    return;
  }
  FieldCode(out, kFieldNumberType, n.type, NameOf(kNumberTypes, n.type, nullptr));
  FieldCode(out, kFieldNumberingPlan, n.plan, NameOf(kNumberingPlans, n.plan, nullptr));
  if (n.hasPresentation) {
    FieldCode(out, kFieldPresentation, n.presentation, kPresentations[n.presentation]);
    FieldCode(out, kFieldScreening, n.screening, kScreenings[n.screening]);
  }
  // Needs bit 7 clear in both octets before it: 21 03 8F gives reason 15, "Call forwarding
  // unconditional".
  if (n.hasReason) FieldCode(out, kFieldRedirectionReason, n.reason, NameOf(kRedirectionReasons, n.reason, nullptr));
  // Without an octet that ends the leading group there are no digits.
  if (n.leading.size == contents.size && !(contents.data[contents.size - 1] & 0x80)) {
    // The fields written so far stay. Contents 21 03 end here, while 21 83 go on to an empty
    // digits field because 0x83 closes the group.
    FieldTruncated(out);
    return;
  }
  FieldText(out, digits, n.digits);
}

}  // namespace

// This and the following wrappers differ only in the digits field they pass. Presentation,
// screening and reason depend on the octets present, not on the element.
void CallingNumberFields(const FieldOut& out, const ElementContents& e) {
  NumberFields(out, e.contents, kFieldCallingDigits);
}
void CalledNumberFields(const FieldOut& out, const ElementContents& e) {
  NumberFields(out, e.contents, kFieldCalledDigits);
}
void ConnectedNumberFields(const FieldOut& out, const ElementContents& e) {
  NumberFields(out, e.contents, kFieldConnectedDigits);
}
void RedirectingNumberFields(const FieldOut& out, const ElementContents& e) {
  NumberFields(out, e.contents, kFieldRedirectingDigits);
}
void RedirectionNumberFields(const FieldOut& out, const ElementContents& e) {
  NumberFields(out, e.contents, kFieldRedirectionDigits);
}
void ConnectedAddressFields(const FieldOut& out, const ElementContents& e) {
  NumberFields(out, e.contents, kFieldConnectedAddressDigits);
}

// Octet 3: type of subaddress in bits 6-4, odd/even in bit 3 (the reader's
// type and the top bit of its plan); the subaddress information follows.
void SubaddressFields(const FieldOut& out, const ElementContents& e) {
  // Only the type and plan bits are used. The reader's digits are not, because they start after
  // the first octet with bit 7 set, which need not be octet 3.
  NumberField n;
  ReadNumberField(e.contents, &n);
  if (!n.hasType) {
    FieldTruncated(out);
    return;
  }
  FieldCode(out, kFieldSubaddressType, n.type, NameOf(kSubaddressTypes, n.type, nullptr));
  // Octet 3 of 0xA8 has type 2 and plan 8, so this gives 1, odd; 0xA0 gives 0, even.
  uint8_t oddEven = (n.plan >> 3) & 0x01;
  FieldCode(out, kFieldOddEven, oddEven, oddEven ? "Odd number of address signals" : "Even number of address signals");
  FieldBytes(out, kFieldSubaddress, SubView(e.contents, 1, e.contents.size));
}
