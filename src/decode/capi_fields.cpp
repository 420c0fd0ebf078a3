/*
 * Prints a CAPI message as named fields, driven by a table. CapiMessageFields prints the fixed
 * header, finds the row for the command and subcommand, and hands the row's parameters one after
 * another to ParameterFields, which takes each from a shared ByteReader. Parameters carry no tag
 * in the message, so the table's order alone gives the bytes their meaning, and the reader has to
 * be past one parameter before the next can be read. Structs are cut out by TakeStruct and printed
 * by helpers at a deeper indent. The info number taken from one parameter decides how the info
 * element after it is read.
 */
#include "decode/capi_fields.h"

#include "decode/capi_values.h"
#include "decode/interface_names.h"
#include "q931/cause_texts.h"
#include "q931/element_fields.h"
#include "q931/q931_codes.h"

namespace {

// Message layout: total length, application, command, subcommand, message
// number, then the parameters, the first of them the 32-bit address.
constexpr uint32_t kCapiCommand = 4;
constexpr uint32_t kCapiSubcommand = 5;
constexpr uint32_t kCapiMessageNumber = 6;
// The reader for the parameters starts at this offset within the message, so its position can be
// compared directly with the total length, which counts the eight header bytes as well.
constexpr uint32_t kCapiParameters = 8;
constexpr uint8_t kStructLongLength = 0xFF;  // the length follows as a 16-bit word

// Commands and subcommands.
constexpr uint8_t kAlert = 0x01, kConnect = 0x02, kConnectActive = 0x03, kDisconnect = 0x04, kListen = 0x05,
                  kInfo = 0x08, kSelectB = 0x41, kFacility = 0x80, kConnectB3 = 0x82, kConnectB3Active = 0x83,
                  kDisconnectB3 = 0x84, kDataB3 = 0x86, kResetB3 = 0x87;
constexpr uint8_t kReq = 0x80, kConf = 0x81, kInd = 0x82, kResp = 0x83;

// Tells ParameterFields how many bytes to take and how to print them. kEnd has to stay first: with
// the value 0 it is also the kind of the entries a row leaves out, which are zero-initialized. A
// kind without a case in the first switch of ParameterFields is taken as a struct with a length,
// so a new fixed-size kind needs its case there.
enum ParameterKind : uint8_t {
  kEnd,
  kAddress,          // dword: controller, external bit, PLCI, NCCI
  kWord,
  kDword,
  kCip,              // word with its name
  kInfoValue,        // word: Info
  kReasonValue,      // word: Reason or Reason_B3, 0x34xx the network's cause
  kRejectValue,      // word
  kInfoNumber,       // word: an element identifier or a message type (bit 15)
  kInfoElement,      // struct: the element named by the info number before it
  kFacilitySelector, // word
  kCalledNumber,     // struct: type and plan, digits
  kCallingNumber,    // struct: type and plan, presentation and screening, digits
  kSubaddress,       // struct: type, information
  kBProtocol,        // struct of B1/B2/B3 protocols and configurations
  kAdditionalInfo,   // struct of B channel information, keypad, user data, facility data, sending complete
  kBearer,           // struct: a Q.931 Bearer capability's contents
  kLowLayer,         // struct: Low-layer compatibility
  kHighLayer,        // struct: High-layer compatibility
  kStruct,           // struct shown in hex
  kTextStruct,       // struct of characters
};

// How to read one parameter and under which name to show it. The number and subaddress kinds need
// parts, which their printers index without a null check: three names for a number, two for a
// subaddress.
struct Parameter {
  ParameterKind kind;
  FieldName name;
  // Numbers: type and plan, presentation and screening, digits;
  // subaddresses: type, information.
  const FieldName* parts = nullptr;
};

// A CONNECT_REQ fills this exactly, with eleven parameters and kPEnd; a longer row does not
// compile until the value is raised.
constexpr uint32_t kParametersMax = 12;

// The parameters stand in the order of their bytes in the message, and the walk over them stops at
// the first kEnd.
struct CapiMessageRow {
  uint8_t command;
  uint8_t subcommand;
  Parameter parameters[kParametersMax];
};

// The parameters' names: the -V label and the JSON key.
constexpr Parameter P(ParameterKind kind, const char* label, const char* key, FieldForm form = kFormHex16,
                      const FieldName* parts = nullptr) {
  return Parameter{kind, FieldName{label, key, form}, parts};
}

// The keys are built by joining adjacent string literals, so prefix has to be a literal:
// "vorn.capi.connected_number" gives "vorn.capi.connected_number.digits". NumberStruct picks the
// names by index: 0 type, 1 presentation, 2 digits. Called numbers have the middle name too,
// although it is not printed for them, which keeps the digits at index 2.
#define VORN_NUMBER_PARTS(name, prefix)                                                   \
  constexpr FieldName name[] = {{"Type of number and numbering plan", prefix ".type", kFormHex8}, \
                                {"Presentation and screening", prefix ".presentation", kFormHex8}, \
                                {"Digits", prefix ".digits", kFormText}};
// Index 0 names the first octet and index 1 everything after it, as the subaddress branch of
// ParameterFields expects.
#define VORN_SUBADDRESS_PARTS(name, prefix)                                   \
  constexpr FieldName name[] = {{"Type of subaddress", prefix ".type", kFormHex8}, \
                                {"Subaddress", prefix ".information", kFormBytes}};
VORN_NUMBER_PARTS(kCalledParts, "vorn.capi.called_party_number")
VORN_NUMBER_PARTS(kCallingParts, "vorn.capi.calling_party_number")
VORN_NUMBER_PARTS(kSecondCallingParts, "vorn.capi.second_calling_party_number")
VORN_NUMBER_PARTS(kConnectedParts, "vorn.capi.connected_number")
VORN_SUBADDRESS_PARTS(kCalledSubParts, "vorn.capi.called_party_subaddress")
VORN_SUBADDRESS_PARTS(kCallingSubParts, "vorn.capi.calling_party_subaddress")
VORN_SUBADDRESS_PARTS(kConnectedSubParts, "vorn.capi.connected_subaddress")
#undef VORN_NUMBER_PARTS
#undef VORN_SUBADDRESS_PARTS
constexpr Parameter kPAddress = P(kAddress, "Address", "vorn.capi.address", kFormHex32);
constexpr Parameter kPInfo = P(kInfoValue, "Info", "vorn.capi.info");
constexpr Parameter kPCip = P(kCip, "CIP value", "vorn.capi.cip", kFormDecimal);
constexpr Parameter kPCalled =
    P(kCalledNumber, "Called party number", "vorn.capi.called_party_number", kFormBytes, kCalledParts);
constexpr Parameter kPCalling =
    P(kCallingNumber, "Calling party number", "vorn.capi.calling_party_number", kFormBytes, kCallingParts);
// Laid out like the calling party number but with keys of its own, so that a CONNECT_IND carrying
// both does not use one key for two numbers.
constexpr Parameter kPSecondCalling = P(kCallingNumber, "Second calling party number",
                                        "vorn.capi.second_calling_party_number", kFormBytes, kSecondCallingParts);
// Read as a calling number, because here too an octet of presentation and screening may follow the
// type and plan.
constexpr Parameter kPConnected =
    P(kCallingNumber, "Connected number", "vorn.capi.connected_number", kFormBytes, kConnectedParts);
constexpr Parameter kPCalledSub =
    P(kSubaddress, "Called party subaddress", "vorn.capi.called_party_subaddress", kFormBytes, kCalledSubParts);
constexpr Parameter kPCallingSub =
    P(kSubaddress, "Calling party subaddress", "vorn.capi.calling_party_subaddress", kFormBytes, kCallingSubParts);
constexpr Parameter kPConnectedSub =
    P(kSubaddress, "Connected subaddress", "vorn.capi.connected_subaddress", kFormBytes, kConnectedSubParts);
constexpr Parameter kPBProtocol = P(kBProtocol, "B protocol", "vorn.capi.b_protocol");
constexpr Parameter kPBc = P(kBearer, "BC", "vorn.capi.bc");
constexpr Parameter kPLlc = P(kLowLayer, "LLC", "vorn.capi.llc");
constexpr Parameter kPHlc = P(kHighLayer, "HLC", "vorn.capi.hlc");
constexpr Parameter kPAdditional = P(kAdditionalInfo, "Additional info", "vorn.capi.additional_info");
constexpr Parameter kPNcpi = P(kStruct, "NCPI", "vorn.capi.ncpi", kFormBytes);
constexpr Parameter kPReason = P(kReasonValue, "Reason", "vorn.capi.reason");
constexpr Parameter kPReasonB3 = P(kReasonValue, "Reason B3", "vorn.capi.reason_b3");
constexpr Parameter kPReject = P(kRejectValue, "Reject", "vorn.capi.reject", kFormDecimal);
constexpr Parameter kPSelector = P(kFacilitySelector, "Facility selector", "vorn.capi.facility_selector", kFormDecimal);
// Shown as plain bytes: the layout of the contents depends on the facility selector, of which only
// the value and its name are printed.
constexpr Parameter kPFacilityParameter = P(kStruct, "Facility parameter", "vorn.capi.facility_parameter", kFormBytes);
constexpr Parameter kPData = P(kDword, "Data", "vorn.capi.data", kFormHex32);
constexpr Parameter kPDataLength = P(kWord, "Data length", "vorn.capi.data_length", kFormDecimal);
constexpr Parameter kPDataHandle = P(kWord, "Data handle", "vorn.capi.data_handle", kFormDecimal);
constexpr Parameter kPFlags = P(kWord, "Flags", "vorn.capi.flags");
constexpr Parameter kPInfoMask = P(kDword, "Info mask", "vorn.capi.info_mask", kFormHex32);
constexpr Parameter kPCipMask = P(kDword, "CIP mask", "vorn.capi.cip_mask", kFormHex32);
constexpr Parameter kPCipMask2 = P(kDword, "CIP mask 2", "vorn.capi.cip_mask2", kFormHex32);
// Has to come before kPInfoElement in a row, since reading it stores the number by which the
// element is then interpreted.
constexpr Parameter kPInfoNumber = P(kInfoNumber, "Info number", "vorn.capi.info_number");
constexpr Parameter kPInfoElement = P(kInfoElement, "Info element", "vorn.capi.info_element", kFormBytes);
constexpr Parameter kPEnd = P(kEnd, "", "");

// One row for each pair of command and subcommand whose parameters are decoded. For a CONNECT_CONF
// the reader takes the four address bytes at offset 8 and then the two bytes of Info at offset 12.
// An entry left out or swapped with another makes the parameters after it read the wrong bytes.
constexpr CapiMessageRow kCapiMessages[] = {
    {kAlert, kReq, {kPAddress, kPAdditional, kPEnd}},
    {kAlert, kConf, {kPAddress, kPInfo, kPEnd}},
    {kConnect, kReq, {kPAddress, kPCip, kPCalled, kPCalling, kPCalledSub, kPCallingSub, kPBProtocol, kPBc, kPLlc,
                      kPHlc, kPAdditional, kPEnd}},
    {kConnect, kConf, {kPAddress, kPInfo, kPEnd}},
    {kConnect, kInd, {kPAddress, kPCip, kPCalled, kPCalling, kPCalledSub, kPCallingSub, kPBc, kPLlc, kPHlc,
                      kPAdditional, kPSecondCalling, kPEnd}},
    {kConnect, kResp, {kPAddress, kPReject, kPBProtocol, kPConnected, kPConnectedSub, kPLlc, kPAdditional, kPEnd}},
    {kConnectActive, kInd, {kPAddress, kPConnected, kPConnectedSub, kPLlc, kPEnd}},
    {kConnectActive, kResp, {kPAddress, kPEnd}},
    {kDisconnect, kReq, {kPAddress, kPAdditional, kPEnd}},
    {kDisconnect, kConf, {kPAddress, kPInfo, kPEnd}},
    {kDisconnect, kInd, {kPAddress, kPReason, kPEnd}},
    {kDisconnect, kResp, {kPAddress, kPEnd}},
    {kListen, kReq, {kPAddress, kPInfoMask, kPCipMask, kPCipMask2, kPCalling, kPCallingSub, kPEnd}},
    {kListen, kConf, {kPAddress, kPInfo, kPEnd}},
    {kInfo, kReq, {kPAddress, kPCalled, kPAdditional, kPEnd}},
    {kInfo, kConf, {kPAddress, kPInfo, kPEnd}},
    {kInfo, kInd, {kPAddress, kPInfoNumber, kPInfoElement, kPEnd}},
    {kInfo, kResp, {kPAddress, kPEnd}},
    {kFacility, kReq, {kPAddress, kPSelector, kPFacilityParameter, kPEnd}},
    {kFacility, kConf, {kPAddress, kPInfo, kPSelector, kPFacilityParameter, kPEnd}},
    {kFacility, kInd, {kPAddress, kPSelector, kPFacilityParameter, kPEnd}},
    {kFacility, kResp, {kPAddress, kPSelector, kPFacilityParameter, kPEnd}},
    {kSelectB, kReq, {kPAddress, kPBProtocol, kPEnd}},
    {kSelectB, kConf, {kPAddress, kPInfo, kPEnd}},
    {kConnectB3, kReq, {kPAddress, kPNcpi, kPEnd}},
    {kConnectB3, kConf, {kPAddress, kPInfo, kPEnd}},
    {kConnectB3, kInd, {kPAddress, kPNcpi, kPEnd}},
    {kConnectB3, kResp, {kPAddress, kPReject, kPNcpi, kPEnd}},
    {kConnectB3Active, kInd, {kPAddress, kPNcpi, kPEnd}},
    {kConnectB3Active, kResp, {kPAddress, kPEnd}},
    {kDisconnectB3, kReq, {kPAddress, kPNcpi, kPEnd}},
    {kDisconnectB3, kConf, {kPAddress, kPInfo, kPEnd}},
    {kDisconnectB3, kInd, {kPAddress, kPReasonB3, kPNcpi, kPEnd}},
    {kDisconnectB3, kResp, {kPAddress, kPEnd}},
    {kDataB3, kReq, {kPAddress, kPData, kPDataLength, kPDataHandle, kPFlags, kPEnd}},
    {kDataB3, kConf, {kPAddress, kPDataHandle, kPInfo, kPEnd}},
    {kDataB3, kInd, {kPAddress, kPData, kPDataLength, kPDataHandle, kPFlags, kPEnd}},
    {kDataB3, kResp, {kPAddress, kPDataHandle, kPEnd}},
    {kResetB3, kReq, {kPAddress, kPNcpi, kPEnd}},
    {kResetB3, kConf, {kPAddress, kPInfo, kPEnd}},
    {kResetB3, kInd, {kPAddress, kPNcpi, kPEnd}},
    {kResetB3, kResp, {kPAddress, kPEnd}},
};
// Stops the build when a row is added or lost by accident; the number changes together with the
// table.
static_assert(sizeof kCapiMessages / sizeof kCapiMessages[0] == 42);

// Both bytes have to match, as neither settles the layout alone: CONNECT_REQ and CONNECT_IND share
// a command but not a parameter list. The result points into the constant table, so nobody has to
// free it. Null means that the pair has no row.
const CapiMessageRow* FindCapiMessage(uint8_t command, uint8_t subcommand) {
  for (const CapiMessageRow& row : kCapiMessages)
    if (row.command == command && row.subcommand == subcommand) return &row;
  return nullptr;
}

// The header fields and the parts of the address and the nested structs.
constexpr FieldName kFieldLength = {"Total length", "vorn.capi.length", kFormDecimal};
constexpr FieldName kFieldApplication = {"Application", "vorn.capi.application", kFormDecimal};
constexpr FieldName kFieldCommand = {"Command", "vorn.capi.command", kFormHex8};
constexpr FieldName kFieldSubcommand = {"Subcommand", "vorn.capi.subcommand", kFormHex8};
constexpr FieldName kFieldMessageNumber = {"Message number", "vorn.capi.message_number", kFormDecimal};
constexpr FieldName kFieldController = {"Controller", "vorn.capi.controller", kFormDecimal};
constexpr FieldName kFieldExternal = {"External equipment", "vorn.capi.external", kFormBoolean};
constexpr FieldName kFieldPlci = {"PLCI", "vorn.capi.plci", kFormHex8};
constexpr FieldName kFieldNcci = {"NCCI", "vorn.capi.ncci", kFormHex16};
// This and the next name serve the same four bytes: ParameterFields uses this one for info number
// 0x4000 and kFieldCharge for other supplementary numbers.
constexpr FieldName kFieldChargeUnits = {"Charge units", "vorn.capi.charge_units", kFormDecimal};
constexpr FieldName kFieldCharge = {"Charge", "vorn.capi.charge", kFormDecimal};
constexpr FieldName kFieldNetworkCause = {"Network cause", "vorn.capi.network_cause", kFormDecimal};
constexpr FieldName kFieldB1 = {"B1 protocol", "vorn.capi.b1_protocol", kFormDecimal};
constexpr FieldName kFieldB2 = {"B2 protocol", "vorn.capi.b2_protocol", kFormDecimal};
constexpr FieldName kFieldB3 = {"B3 protocol", "vorn.capi.b3_protocol", kFormDecimal};
constexpr FieldName kFieldB1Config = {"B1 configuration", "vorn.capi.b1_configuration", kFormBytes};
constexpr FieldName kFieldB2Config = {"B2 configuration", "vorn.capi.b2_configuration", kFormBytes};
constexpr FieldName kFieldB3Config = {"B3 configuration", "vorn.capi.b3_configuration", kFormBytes};
constexpr FieldName kFieldGlobalConfig = {"Global configuration", "vorn.capi.global_configuration", kFormBytes};
constexpr FieldName kFieldBChannel = {"B channel information", "vorn.capi.b_channel_information", kFormBytes};
constexpr FieldName kFieldKeypad = {"Keypad facility", "vorn.capi.keypad_facility", kFormText};
constexpr FieldName kFieldUserData = {"User user data", "vorn.capi.user_user_data", kFormBytes};
constexpr FieldName kFieldFacilityData = {"Facility data array", "vorn.capi.facility_data_array", kFormBytes};
constexpr FieldName kFieldSendingComplete = {"Sending complete", "vorn.capi.sending_complete", kFormBytes};

constexpr uint32_t kNestedIndent = 2;

// A struct: a length octet, or 0xFF and a 16-bit length, then its contents.
// False when the message ends first.
bool TakeStruct(ByteReader& r, ByteView* contents) {
  // The bytes 03 A1 B2 C3 give three bytes of contents and move the reader by four. FF 2C 01
  // announces 0x012C, that is 300 bytes, and moves it by 303 in all.
  uint8_t length;
  // The reading is done on a copy that replaces r only at the end, so after a failure r still
  // stands at the length octet.
  ByteReader probe = r;
  if (!TakeU8(probe, &length)) return false;
  uint32_t n = length;
  if (length == kStructLongLength) {
    uint16_t longLength;
    if (!TakeU16LE(probe, &longLength)) return false;
    n = longLength;
  }
  if (!TakeView(probe, n, contents)) return false;
  r = probe;
  return true;
}

// Takes a little-endian word and prints it with the name that text finds for it; a null text means
// that the value has no names. When the word cannot be taken, nothing is printed and the caller
// has to report the cut.
bool TakeWordField(const FieldOut& out, ByteReader& r, const FieldName& name, const char* (*text)(uint32_t)) {
  uint16_t value;
  if (!TakeU16LE(r, &value)) return false;
  FieldCode(out, name, value, text ? text(value) : nullptr);
  return true;
}

// Info and Reason values; 0x34xx: the network's cause (0x3491: 17).
void InfoFields(const FieldOut& out, const FieldName& name, uint16_t value) {
  if (!IsCapiNetworkCause(value)) {
    FieldCode(out, name, value, CapiInfoText(value));
    return;
  }
  FieldCode(out, name, value, "Disconnected by the network");
  // Bit 7 is not part of the cause value, which has seven bits in Q.931: 0x3490 gives 0x10, cause
  // 16.
  uint8_t cause = value & 0x7F;
  FieldCode(FieldsNested(out, kNestedIndent), kFieldNetworkCause, cause, Q931CauseText(cause));
}

// A number struct: the octet of type and plan (with bit 7 clear the octet of
// presentation and screening follows in calling and connected numbers), digits.
void NumberStruct(const FieldOut& out, ByteView contents, bool presentation, const FieldName* parts) {
  ByteReader r{contents};
  uint8_t type, screening;
  if (!TakeU8(r, &type)) return;
  FieldCode(out, parts[0], type, nullptr);
  // Bit 7 set marks the last octet of its group. In a calling number 0x21 has it clear, so the
  // next octet is presentation and screening, while after 0xA1 the digits begin at once. In a
  // called number the digits start at the second octet whatever this bit says.
  if (presentation && !(type & 0x80)) {
    if (!TakeU8(r, &screening)) {
      FieldTruncated(out);
      return;
    }
    FieldCode(out, parts[1], screening, nullptr);
  }
  // The size passed is only an upper limit, which SubView cuts to the bytes left after the octets
  // read so far. The digits are empty when the struct ends there.
  FieldText(out, parts[2], SubView(contents, r.pos, contents.size));
}

void BProtocolStruct(const FieldOut& out, ByteView contents) {
  ByteReader r{contents};
  if (!contents.size) return;  // the default protocols
  // The || operators run the three reads in the order of their bytes and stop at the first that
  // fails, so the protocols before it are still printed, followed by the truncation mark.
  if (!TakeWordField(out, r, kFieldB1, CapiB1ProtocolText) || !TakeWordField(out, r, kFieldB2, CapiB2ProtocolText) ||
      !TakeWordField(out, r, kFieldB3, CapiB3ProtocolText)) {
    FieldTruncated(out);
    return;
  }
  static constexpr const FieldName* kConfigurations[] = {&kFieldB1Config, &kFieldB2Config, &kFieldB3Config,
                                                         &kFieldGlobalConfig};
  // Configurations may be missing from the end: 01 00 01 00 00 00 holds B1 protocol 1, B2 protocol
  // 1 and B3 protocol 0 and is complete as it is. Only a configuration that has begun and runs
  // past the contents is marked as truncated.
  for (uint32_t i = 0; i < 4 && !ReaderAtEnd(r); ++i) {
    ByteView configuration;
    if (!TakeStruct(r, &configuration)) {
      FieldTruncated(out);
      return;
    }
    FieldBytes(out, *kConfigurations[i], configuration);
  }
}

void AdditionalInfoStruct(const FieldOut& out, ByteView contents) {
  ByteReader r{contents};
  static constexpr const FieldName* kParts[] = {&kFieldBChannel, &kFieldKeypad, &kFieldUserData, &kFieldFacilityData,
                                                &kFieldSendingComplete};
  // The parts are known by position alone, so one left out before another needs an empty struct in
  // its place: 00 02 2A 31 is an empty B channel information followed by the keypad text "*1".
  // Parts missing at the end are no error.
  for (uint32_t i = 0; i < 5 && !ReaderAtEnd(r); ++i) {
    ByteView part;
    if (!TakeStruct(r, &part)) {
      FieldTruncated(out);
      return;
    }
    if (kParts[i]->form == kFormText)
      FieldText(out, *kParts[i], part);
    else
      FieldBytes(out, *kParts[i], part);
  }
}

// The contents of a Q.931 element as the element's own field printer reads them.
void ElementStruct(const FieldOut& out, ByteView contents, uint16_t key) {
  ElementContents element;
  // No Q.931 message surrounds these contents, so the discriminator is filled in here.
  element.discriminator = kDiscriminatorQ931;
  element.contents = contents;
  // Without a field printer for the key, or without contents, nothing is added to what the caller
  // has already printed.
  if (ElementFieldPrinter fields = FindElementFields(key); fields && contents.size) fields(out, element);
}

// All parts share one dword: 0x00010283 is controller 3 with external equipment, PLCI 2 and NCCI
// 1. Parts that are 0 are printed as well, so the four fields appear for every address.
void AddressFields(const FieldOut& out, uint32_t address) {
  FieldCode(out, kFieldController, address & 0x7F, nullptr);
  FieldFlag(out, kFieldExternal, address & 0x80, "Yes", "No");
  FieldCode(out, kFieldPlci, address >> 8 & 0xFF, nullptr);
  FieldCode(out, kFieldNcci, address >> 16, nullptr);
}

// One parameter; false when the message ends before it does.
bool ParameterFields(const FieldOut& out, ByteReader& r, const Parameter& p, uint16_t* infoNumber) {
  const FieldOut nested = FieldsNested(out, kNestedIndent);
  uint16_t word;
  uint32_t dword;
  ByteView contents;
  switch (p.kind) {
    case kAddress:
      if (!TakeU32LE(r, &dword)) return false;
      AddressFields(out, dword);
      return true;
    case kWord:
      if (!TakeU16LE(r, &word)) return false;
      FieldCode(out, p.name, word, nullptr);
      return true;
    case kDword:
      if (!TakeU32LE(r, &dword)) return false;
      FieldCode(out, p.name, dword, nullptr);
      return true;
    case kCip: return TakeWordField(out, r, p.name, CapiCipText);
    case kRejectValue: return TakeWordField(out, r, p.name, CapiRejectText);
    case kFacilitySelector: return TakeWordField(out, r, p.name, CapiFacilitySelectorText);
    case kInfoValue:
    case kReasonValue:
      if (!TakeU16LE(r, &word)) return false;
      InfoFields(out, p.name, word);
      return true;
    case kInfoNumber: {
      if (!TakeU16LE(r, &word)) return false;
      *infoNumber = word;
      // The number has three readings. A supplementary one gets its own text, one with the message
      // type bit is printed without a name, and otherwise the low byte is looked up as an element
      // identifier. The message type bit is tested along with the supplementary one because it
      // takes precedence when both are set.
      if (word & kCapiInfoSupplementary && !(word & kCapiInfoMessageType)) {
        FieldCode(out, p.name, word, CapiSupplementaryInfoText(word));
        return true;
      }
      const ElementRow* row = word & kCapiInfoMessageType ? nullptr : FindElementRow(ElementKey(0, word & 0xFF));
      FieldCode(out, p.name, word, row ? row->name.data() : nullptr);
      return true;
    }
    default: break;
  }
  // The kinds that remain are structs. Taking the whole struct before looking inside means that
  // the nested printers work on a view of its contents and cannot move r, so a wrong inner length
  // does not shift the parameters that follow.
  if (!TakeStruct(r, &contents)) return false;
  switch (p.kind) {
    case kStruct: FieldBytes(out, p.name, contents); break;
    case kTextStruct: FieldText(out, p.name, contents); break;
    case kInfoElement:
      FieldBytes(out, p.name, contents);
      // The bytes are printed in any case; what follows below them depends on the info number
      // stored earlier. For a supplementary number, contents of exactly four bytes are also read
      // as a little-endian value, so 05 00 00 00 shows 5. For an element identifier the contents
      // go to that element's field printer. A message type adds nothing.
      if ((*infoNumber & (kCapiInfoSupplementary | kCapiInfoMessageType)) == kCapiInfoSupplementary) {
        uint32_t charge;
        if (contents.size == 4 && ReadU32LE(contents, 0, &charge))
          FieldCode(nested, *infoNumber == 0x4000 ? kFieldChargeUnits : kFieldCharge, charge, nullptr);
      } else if (!(*infoNumber & kCapiInfoMessageType)) {
        ElementStruct(nested, contents, ElementKey(0, *infoNumber & 0xFF));
      }
      break;
    default:
      // The branches below may count on at least one byte of contents, as the subaddress does when
      // it reads data[0].
      if (!contents.size) {  // an empty struct: the parameter is left out
        FieldBytes(out, p.name, contents);
        break;
      }
      // The heading comes first and the matching branch prints the contents under it. A new struct
      // kind that gets no branch here would show its heading alone.
      FieldHeading(out, p.name.label);
      if (p.kind == kCalledNumber) NumberStruct(nested, contents, false, p.parts);
      if (p.kind == kCallingNumber) NumberStruct(nested, contents, true, p.parts);
      if (p.kind == kSubaddress) {
        FieldCode(nested, p.parts[0], contents.data[0], nullptr);
        FieldBytes(nested, p.parts[1], SubView(contents, 1, contents.size));
      }
      if (p.kind == kBProtocol) BProtocolStruct(nested, contents);
      if (p.kind == kAdditionalInfo) AdditionalInfoStruct(nested, contents);
      if (p.kind == kBearer) ElementStruct(nested, contents, kElementBearerCapability);
      if (p.kind == kLowLayer) ElementStruct(nested, contents, kElementLowLayerCompatibility);
      if (p.kind == kHighLayer) ElementStruct(nested, contents, kElementHighLayerCompatibility);
      break;
  }
  // True even if a nested printer found its contents cut short: r already stands behind the
  // struct, so the next parameter can still be read.
  return true;
}

}  // namespace

void CapiMessageFields(const FieldOut& out, ByteView message) {
  uint16_t length = U16LEOr(message, 0);
  // The parameters end with the total length or with the entry, whichever comes first.
  ByteView bounded = SubView(message, 0, length);
  // The header is read from the whole entry and not from the bounded view, so a length word that
  // is too small does not hide it: with a length of 4 the command at offset 4 is still shown.
  FieldCode(out, kFieldLength, length, nullptr);
  FieldCode(out, kFieldApplication, U16LEOr(message, 2), nullptr);
  FieldCode(out, kFieldCommand, U8Or(message, kCapiCommand), Capi20CommandName(U8Or(message, kCapiCommand)));
  FieldCode(out, kFieldSubcommand, U8Or(message, kCapiSubcommand), Capi20SubcommandName(U8Or(message, kCapiSubcommand)));
  FieldCode(out, kFieldMessageNumber, U16LEOr(message, kCapiMessageNumber), nullptr);
  const CapiMessageRow* row = FindCapiMessage(U8Or(message, kCapiCommand), U8Or(message, kCapiSubcommand));
  ByteReader r{bounded, kCapiParameters};
  if (!row) {  // an unknown message: its address, the rest as it stands
    uint32_t address;
    if (TakeU32LE(r, &address)) AddressFields(out, address);
    return;
  }
  // Belongs to this one message, so an info number cannot carry over to the element of a later
  // one.
  uint16_t infoNumber = 0;
  // A message that ends where its length says, between two parameters,
  // does not carry the ones after (a CONNECT_IND of CAPI before the second
  // calling party number); only a parameter cut short is truncated.
  bool whole = message.size >= length;
  for (const Parameter& p : row->parameters) {
    if (p.kind == kEnd) return;
    // A CONNECT_RESP of length 14 ends after the address (offsets 8 to 11) and Reject (12 and 13),
    // and the walk stops here without a mark. If the length says 20 but the entry has only 14
    // bytes, whole is false, and the next parameter fails and is marked as truncated. The last
    // condition keeps a message of just the 8 header bytes from passing as complete, since its
    // address is missing.
    if (whole && r.pos >= bounded.size && r.pos > kCapiParameters) return;
    // The walk cannot go on after a cut parameter, because the start of the next one depends on
    // where this one ends.
    if (!ParameterFields(out, r, p, &infoNumber)) {
      FieldTruncated(out);
      return;
    }
  }
}
