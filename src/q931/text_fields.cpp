// The elements of characters and octets: keypad, display, date/time,
// user-user, and the 1TR6 elements of codeset 6.
#include "common/name_table.h"
#include "q931/element_fields.h"
#include "q931/q931_fields.h"

namespace {

// Selects the text form in UserUserFields; it must stay equal to the key of "IA5 characters" in
// kUserProtocols, or the name and the form shown would disagree.
constexpr uint8_t kUserProtocolIa5 = 0x04;

constexpr CodeName kUserProtocols[] = {
    {0x00, "User-specific protocol"},   {0x01, "OSI high layer protocols"}, {0x02, "X.244"},
    {0x03, "Reserved for system management convergence function"}, {0x04, "IA5 characters"},           {0x05, "X.208 and X.209 coded user information"},
    {0x07, "V.120 rate adaption"},      {0x08, "Q.931/I.451 user-network call control messages"},
};

// 1TR6 services (the service indicator's first octet).
constexpr CodeName kTr6Services[] = {
    {0x01, "Telephony"},        {0x02, "a/b services"},     {0x03, "X.21 services"},
    {0x04, "Facsimile Group 4"}, {0x05, "Videotex"},         {0x07, "Data transfer 64 kbit/s"},
    {0x08, "X.25 services"},    {0x09, "Teletex 64"},       {0x0A, "Mixed mode"},
    {0x0D, "Remote control"},   {0x0E, "Graphic telephone services"}, {0x0F, "Videotex (new standard)"},
    {0x10, "Videophone"},
};

// The six parts carry the octet as a plain binary number, without conversion from packed decimal
// digits: 0x18 is year 24.
constexpr FieldName kFieldYear = {"Year", "vorn.date_time.year", kFormDecimal};
constexpr FieldName kFieldMonth = {"Month", "vorn.date_time.month", kFormDecimal};
constexpr FieldName kFieldDay = {"Day", "vorn.date_time.day", kFormDecimal};
constexpr FieldName kFieldHour = {"Hour", "vorn.date_time.hour", kFormDecimal};
constexpr FieldName kFieldMinute = {"Minute", "vorn.date_time.minute", kFormDecimal};
constexpr FieldName kFieldSecond = {"Second", "vorn.date_time.second", kFormDecimal};

}  // namespace

void KeypadFields(const FieldOut& out, const ElementContents& e) { FieldIa5Text(out, kFieldKeypad, e.contents); }

void DisplayFields(const FieldOut& out, const ElementContents& e) { FieldIa5Text(out, kFieldDisplay, e.contents); }

// Year (of the century), month, day, hour, minute; the second is optional.
void DateTimeFields(const FieldOut& out, const ElementContents& e) {
  // The position in this array is also the offset of the octet in the contents, so the order must
  // follow the element's layout.
  static constexpr const FieldName* kParts[] = {&kFieldYear, &kFieldMonth, &kFieldDay,
                                                &kFieldHour, &kFieldMinute, &kFieldSecond};
  // The raw octets go out first, so a short element is still shown with what it has, and octets
  // after the sixth appear here alone.
  FieldBytes(out, kFieldDateTime, e.contents);
  for (uint32_t i = 0; i < 6; ++i) {
    uint8_t octet;
    if (!ReadU8(e.contents, i, &octet)) {
      // Offset 5 is the second, which may be absent: five octets end without a mark. With three
      // octets, year, month and day are reported and the missing hour brings the truncation mark.
      if (i < 5) FieldTruncated(out);
      return;
    }
    FieldCode(out, *kParts[i], octet, nullptr);
  }
}

void UserUserFields(const FieldOut& out, const ElementContents& e) {
  uint8_t protocol;
  if (!ReadU8(e.contents, 0, &protocol)) {
    FieldTruncated(out);
    return;
  }
  FieldCode(out, kFieldUserProtocol, protocol, NameOf(kUserProtocols, protocol, nullptr));
  // The length asked for is one more than what follows the protocol octet; SubView cuts it to what
  // is present. Of four octets, three remain, and an element with the protocol octet alone gives
  // an empty view.
  ByteView data = SubView(e.contents, 1, e.contents.size);
  // Protocols other than IA5 are shown as octets, even when kUserProtocols has a name for them.
  if (protocol == kUserProtocolIa5)
    FieldText(out, kFieldUserText, data);
  else
    FieldBytes(out, kFieldUserBytes, data);
}

void ServiceIndicatorFields(const FieldOut& out, const ElementContents& e) {
  uint8_t service, addInfo;
  if (!ReadU8(e.contents, 0, &service)) {
    FieldTruncated(out);
    return;
  }
  FieldCode(out, kFieldTr6Service, service, NameOf(kTr6Services, service, nullptr));
  // The second octet is required too: an element of one octet reports its service and is then
  // marked as truncated.
  if (!ReadU8(e.contents, 1, &addInfo)) {
    FieldTruncated(out);
    return;
  }
  FieldCode(out, kFieldTr6AddInfo, addInfo, nullptr);
}

// The kind of the charging information, then the units in characters.
void ChargingInfoFields(const FieldOut& out, const ElementContents& e) {
  uint8_t kind;
  if (!ReadU8(e.contents, 0, &kind)) {
    FieldTruncated(out);
    return;
  }
  // The kind is given as a bare number, since there is no table of names for it.
  FieldCode(out, kFieldTr6ChargingKind, kind, nullptr);
  // Starts after the kind and relies on SubView to shorten the length, as in UserUserFields; a
  // lone kind octet leaves the units empty.
  FieldText(out, kFieldTr6ChargingUnits, SubView(e.contents, 1, e.contents.size));
}

void Tr6DateFields(const FieldOut& out, const ElementContents& e) { FieldText(out, kFieldTr6Date, e.contents); }

void CalledPartyStateFields(const FieldOut& out, const ElementContents& e) {
  uint8_t state;
  if (!ReadU8(e.contents, 0, &state)) {
    FieldTruncated(out);
    return;
  }
  // Octets after the first are not looked at.
  FieldCode(out, kFieldTr6PartyState, state, nullptr);
}
