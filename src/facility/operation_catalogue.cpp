/*
 * Maps the operation values of several protocol families to protocol texts and operation names. A
 * lookup starts with MatchObjectIdentifier or MatchLocalValue, which find the first rule that fits
 * the value and the profile and return it with its catalogue. ProtocolText then picks the rule's
 * wording for the profile, and OperationName uses the catalogue number in an operation code to
 * index the same rows. The rows, names and rule lists are constants built by the compiler, so
 * lookups change no shared state and the rule pointers they return stay valid.
 */
#include "facility/operation_catalogue.h"

#include <initializer_list>

#include "common/name_table.h"
#include "facility/facility_text.h"
#include "facility/rose_codes.h"

namespace {

// Indexed directly by the operation value, so entries must not be moved or left out. This
// catalogue has no ranges: value 24 shows "reserved", and a value from 107 on has no name.
constexpr const char* kQsigOperations[107] = {
    "QSIGcallingName",  // 0
    "QSIGcalledName",  // 1
    "QSIGconnectedName",  // 2
    "QSIGbusyName",  // 3
    "QSIGpathReplacePropose",  // 4
    "QSIGpathReplaceSetup",  // 5
    "QSIGpathReplaceRetain",  // 6
    "QSIGcallTransferIdentify",  // 7
    "QSIGcallTransferAbandon",  // 8
    "QSIGcallTransferInitiate",  // 9
    "QSIGcallTransferSetup",  // 10
    "QSIGcallTransferActive",  // 11
    "QSIGcallTransferComplete",  // 12
    "QSIGcallTransferUpdate",  // 13
    "QSIGsubaddressTransfer",  // 14
    "QSIGactivateDiversionQ",  // 15
    "QSIGdeactivateDiversionQ",  // 16
    "QSIGinterrogateDiversionQ",  // 17
    "QSIGcheckRestriction",  // 18
    "QSIGcallRerouteing",  // 19
    "QSIGdivertingLegInformation1",  // 20
    "QSIGdivertingLegInformation2",  // 21
    "QSIGdivertingLegInformation3",  // 22
    "QSIGcfnrDivertedLegFailed",  // 23
    "reserved",  // 24
    "reserved",  // 25
    "reserved",  // 26
    "QSIGccnrRequest",  // 27
    "QSIGccCancel",  // 28
    "QSIGccExecPossible",  // 29
    "QSIGccPathReserve",  // 30
    "QSIGccRingout",  // 31
    "QSIGccSuspend",  // 32
    "QSIGccResume",  // 33
    "QSIGcallOfferRequest",  // 34
    "QSIGdoNotDisturbActivateQ",  // 35
    "QSIGdoNotDisturbDeactivateQ",  // 36
    "QSIGdoNotDisturbInterrogateQ",  // 37
    "QSIGdoNotDisturbOverrideQ",  // 38
    "QSIGdoNotDisturbOvrExecuteQ",  // 39
    "QSIGccbsRequest",  // 40
    "QSIGpathRetain",  // 41
    "QSIGserviceAvailable",  // 42
    "QSIGcallIntrusionRequest",  // 43
    "QSIGcallIntrusionGetCIPL",  // 44
    "QSIGcallIntrusionIsolate",  // 45
    "QSIGcallIntrusionForcedRelease",  // 46
    "QSIGcallIntrusionWOBRequest",  // 47
    "QSIGcallIntrusionCompleted",  // 48
    "QSIGcfbOverride",  // 49
    "QSIGlocUpdate",  // 50
    "QSIGlocDelete",  // 51
    "QSIGlocDeReg",  // 52
    "QSIGpisnEnquiry",  // 53
    "QSIGctmiEnquiry",  // 54
    "QSIGctmiDivert",  // 55
    "QSIGctmiInform",  // 56
    "QSIGrecallAlerting",  // 57
    "QSIGrecallAnswered",  // 58
    "QSIGchargeRequest",  // 59
    "QSIGgetFinalCharge",  // 60
    "QSIGaocFinal",  // 61
    "QSIGaocInterim",  // 62
    "QSIGaocRate",  // 63
    "QSIGaocComplete",  // 64
    "QSIGaocDivChargeReq",  // 65
    "QSIGcintLegInformation1",  // 66
    "QSIGcintLegInformation2",  // 67
    "QSIGcintCondition",  // 68
    "QSIGcintDisable",  // 69
    "QSIGcintEnable",  // 70
    "QSIGwtmoCall",  // 71
    "QSIGauthWtmUser",  // 72
    "QSIGgetWtatParam",  // 73
    "QSIGwtatParamEnq",  // 74
    "QSIGgetWtanParam",  // 75
    "QSIGwtanParamEnq",  // 76
    "QSIGtransferAuthParam",  // 77
    "QSIGsynchronizationRequest",  // 78
    "QSIGsynchronizationInfo",  // 79
    "QSIGmwiActivate",  // 80
    "QSIGmwiDeactivate",  // 81
    "QSIGmwiInterrogate",  // 82
    "reserved",  // 83
    "QSIGcmnRequest",  // 84
    "QSIGcmnInform",  // 85
    "QSIGpathReplaceInvite",  // 86
    "QSIGcallInterruptionRequest",  // 87
    "QSIGcallProtectionRequest",  // 88
    "QSIGpumRegistr",  // 89
    "QSIGpumDelReg",  // 90
    "QSIGpumDe-reg",  // 91
    "QSIGpumInterrog",  // 92
    "QSIGpumiEnquiry",  // 93
    "QSIGpumiDivert",  // 94
    "QSIGpumiInform",  // 95
    "QSIGpumoCall",  // 96
    "QSIGgetRRCInf",  // 97
    "QSIGlocInfoCheck",  // 98
    "QSIGssctInitiate",  // 99
    "QSIGssctSetup",  // 100
    "QSIGssctPostDial",  // 101
    "QSIGssctDigitInfo",  // 102
    "QSIGdisplay",  // 103
    "QSIGkeypad",  // 104
    "QSIGcallIdentificationAssign",  // 105
    "QSIGcallIdentificationUpdate",  // 106
};

// Indexed by value like the table above, but the gaps are null. A gap inside the catalogue's range
// is named by its digits, so value 16 gets the name "16".
constexpr const char* kEtsiOperations[47] = {
    nullptr,  // 0
    "ETSIuserUserService",  // 1
    "ETSIcUGCall",  // 2
    "ETSImCIDRequest",  // 3
    "ETSIbegin3PTY",  // 4
    "ETSIend3PTY",  // 5
    "ETSIectExecute",  // 6
    "ETSIactivationDiversion",  // 7
    "ETSIdeactivationDiversion",  // 8
    "ETSIactivationStatusNotificationDiv",  // 9
    "ETSIdeactivationStatusNotificationDiv",  // 10
    "ETSIinterrogationDiversion",  // 11
    "ETSIdiversionInformation",  // 12
    "ETSIcallDeflection",  // 13
    "ETSIcallRerouteing",  // 14
    "ETSIdivertingLegInformation2",  // 15
    nullptr,  // 16
    "ETSIinterrogateServedUserNumbers",  // 17
    "ETSIdivertingLegInformation1",  // 18
    "ETSIdivertingLegInformation3",  // 19
    "ETSIexplicitReservationCreationControl",  // 20
    "ETSIexplicitReservationManagement",  // 21
    "ETSIexplicitReservationCancel",  // 22
    nullptr,  // 23
    nullptr,  // 24
    nullptr,  // 25
    nullptr,  // 26
    nullptr,  // 27
    nullptr,  // 28
    nullptr,  // 29
    "ETSIchargingRequest",  // 30
    "ETSIaOCSCurrency",  // 31
    "ETSIaOCSSpecialArr",  // 32
    "ETSIaOCDCurrency",  // 33
    "ETSIaOCDChargingUnit",  // 34
    "ETSIaOCECurrency",  // 35
    "ETSIaOCEChargingUnit",  // 36
    nullptr,  // 37
    nullptr,  // 38
    nullptr,  // 39
    "ETSIbeginCONF",  // 40
    "ETSIaddCONF",  // 41
    "ETSIsplitCONF",  // 42
    "ETSIdropCONF",  // 43
    "ETSIisolateCONF",  // 44
    "ETSIreattachCONF",  // 45
    "ETSIpartyDISC",  // 46
};

constexpr CodeName kEtsiMwiOperations[] = {
    {1, "ETSImWIActivate"},
    {2, "ETSImWIDeactivate"},
    {3, "ETSImWIIndicate"},
};

// The values are too scattered for an indexed table, so they are searched by code. Each one must
// also lie in kAlcatelRanges, or OperationName drops its name.
constexpr CodeName kAlcatelOperations[] = {
    {1, "ALCATELclassmarks"},
    {15, "ALCATELdivertingLegInformation2"},
    {18, "ALCATELterminateCall"},
    {25, "ALCATELminimes"},
    {105, "ALCATELtransfert"},
    {112, "ALCATELchargingInfo"},
    {7021, "ALCATELKeypad"},
    {7042, "ALCATELvmsNotify"},
    {7069, "ALCATELdivertionLegInfoCSTA"},
};

constexpr CodeName kEtsiCcbsOperations[] = {
    {1, "ETSIcallInfoRetain"},
    {2, "ETSIcCBSRequest"},
    {3, "ETSIcCBSDeactivate"},
    {4, "ETSIcCBSInterrogate"},
    {5, "ETSIcCBSErase"},
    {6, "ETSIcCBSRemoteUserFree"},
    {7, "ETSIcCBSCall"},
    {8, "ETSIcCBSStatusRequest"},
    {9, "ETSIcCBSBFree"},
    {10, "ETSIeraseCallLinkageID"},
    {11, "ETSIcCBSStopAlerting"},
};

// Values between the listed ones, such as 2 or 3, are still inside the range 0 to 10 and are named
// by their digits.
constexpr CodeName kTelcordia0Operations[] = {
    {1, "USMWI"},
    {4, "USInformationFollowing"},
    {8, "USEnhancedExplicitEctExecute"},
    {9, "USDCIRequest"},
    {10, "USSetCallTag"},
};

// Value 102 is missing here but lies in the range 100 to 105, so it is named "102"; value 50 is in
// neither range and gets no name.
constexpr CodeName kTelcordia1Errors[] = {
    {1, "DCINotAssignedByNetwork"},
    {4, "Missingcustomerrecord"},
    {7, "Taskrefused"},
    {14, "UnassingedDN"},
    {16, "NotificationunavailtodestDN"},
    {17, "MSRIDdidnotmatchuserprofile"},
    {101, "Invalidargument"},
    {103, "Timerexpired"},
    {104, "Unauthorizedrequest"},
    {105, "Parameternotsupported"},
};

constexpr CodeName kTelcordia2Notifications[] = {
    {1, "TransferredCallClearing"},
};

constexpr CodeName kTbctOperations[] = {
    {2, "Transfers2"},
    {3, "Transfers3"},
};

constexpr CodeName kEtsiEctOperations[] = {
    {1, "ETSIexplicitEctExecute"},
    {2, "ETSIrequestSubaddress"},
    {3, "ETSIsubaddressTransfer"},
    {4, "ETSIectLinkIdRequest"},
    {5, "ETSIextInform"},
    {6, "ETSIectLoopTest"},
};

constexpr CodeName kEtsiCcnrOperations[] = {
    {1, "ETSIcCNRRequest"},
    {2, "ETSIcCNRInterrogate"},
};

// The ranges of values that have names, per catalogue.
constexpr ValueRange kEtsiRanges[] = {{0, 46}};
// Both ends of a range belong to it. Value 0 has no entry in the name table, so it is shown by its
// digit.
constexpr ValueRange kEtsiMwiRanges[] = {{0, 3}};
// This catalogue has no name table, so value 0 is named "0" and other values have no name.
constexpr ValueRange kCornetRanges[] = {{0, 0}};
// The order of the ranges does not matter, as any hit is enough. The gaps count: 7055 lies between
// two ranges and stays unnamed, while 7030 is named by its digits.
constexpr ValueRange kAlcatelRanges[] = {{0, 25}, {7060, 7069}, {7020, 7049}, {100, 120}};
constexpr ValueRange kEtsiCcbsRanges[] = {{0, 11}};
constexpr ValueRange kTelcordia0Ranges[] = {{0, 10}};
constexpr ValueRange kTelcordia1Ranges[] = {{0, 17}, {100, 105}};
constexpr ValueRange kTelcordia2Ranges[] = {{0, 1}};
constexpr ValueRange kTbctRanges[] = {{0, 3}};
constexpr ValueRange kEtsiEctRanges[] = {{0, 6}};
constexpr ValueRange kEtsiCcnrRanges[] = {{0, 2}};

constexpr const char* kEtsiText = "Protocol Type ETSI Suppl. Services";

// Takes the size from the array type, so a row's count follows its table when entries are added or
// removed.
template <size_t N>
constexpr uint16_t Count(const CodeName (&)[N]) {
  return static_cast<uint16_t>(N);
}
template <size_t N>
constexpr uint16_t Count(const ValueRange (&)[N]) {
  return static_cast<uint16_t>(N);
}
template <size_t N>
constexpr uint16_t Count(const char* const (&)[N]) {
  return static_cast<uint16_t>(N);
}

// An object identifier rule of exactly `arcs` arcs, the value the last.
constexpr OperationRule Oid(uint8_t profile, uint8_t arcs, std::initializer_list<uint16_t> prefix, const char* rose,
                            const char* isoQsig = nullptr, const char* intercom = nullptr) {
  // A profile of 0 makes the rule hold under every profile. The prefix is usually one arc shorter
  // than the rule, which leaves the last arc free to be the value: 1 3 12 9 with five arcs accepts
  // 1 3 12 9 61. Where the prefix is as long as the rule, only that one identifier matches.
  OperationRule r;
  r.form = kFormObjectIdentifier;
  r.profile = profile;
  r.minArcs = arcs;
  r.maxArcs = arcs;
  // The rules are evaluated by the compiler, so a list longer than the prefix array stops the
  // build.
  for (uint16_t arc : prefix) r.prefix[r.prefixCount++] = arc;
  // The order of the three texts must agree with ProtocolText. A text left out stays null, and
  // ProtocolText returns that null.
  r.texts[0] = rose;
  r.texts[1] = isoQsig;
  r.texts[2] = intercom;
  return r;
}

// The same text under every profile.
constexpr OperationRule OidAll(uint8_t arcs, std::initializer_list<uint16_t> prefix, const char* text) {
  return Oid(0, arcs, prefix, text, text, text);
}

// An object identifier of at least six arcs that names the family only.
constexpr OperationRule OidFamily(std::initializer_list<uint16_t> prefix, const char* rose, const char* isoQsig) {
  // The arc count given here is only a placeholder; the real bounds are set below. The rule has no
  // text for the third place, so profiles other than the first two of ProtocolText get null.
  OperationRule r = Oid(0, 0, prefix, rose, isoQsig);
  r.namesOnly = true;
  r.minArcs = 6;
  r.maxArcs = kObjectIdentifierRuleArcs;
  return r;
}

// Both bounds belong to the rule. The text is the same in each place because a local value rule
// shows one wording whatever the profile.
constexpr OperationRule Local(uint8_t profile, uint16_t low, uint16_t high, const char* text) {
  OperationRule r;
  r.form = kFormLocalValue;
  r.profile = profile;
  r.low = low;
  r.high = high;
  r.texts[0] = r.texts[1] = r.texts[2] = text;
  return r;
}

// One row per catalogue, in catalogue order.
constexpr CatalogueRow kCatalogueRows[] = {
    {kCatalogueQsig,
     {Oid(kProfileRose, 5, {1, 3, 12, 9}, "Protocol Type ECMA QSIG"),
      Local(kProfileRose, 50, 0xFFFF, "Protocol Type ECMA QSIG without OID"),
      Local(0, 0, 0xFFFF, "Protocol Type ISO QSIG")},
     kQsigOperations, Count(kQsigOperations)},
    {kCatalogueEtsi, {Local(kProfileRose, 0, 49, kEtsiText)}, kEtsiOperations, Count(kEtsiOperations), nullptr, 0,
     kEtsiRanges, Count(kEtsiRanges)},
    {kCatalogueEtsiMwi, {Oid(kProfileRose, 6, {0, 4, 0, 745, 1}, kEtsiText)}, nullptr, 0, kEtsiMwiOperations,
     Count(kEtsiMwiOperations), kEtsiMwiRanges, Count(kEtsiMwiRanges)},
    {kCatalogueCornet,
     {Oid(0, 8, {1, 3, 12, 2, 1107, 2, 1}, "Protocol Type Siemens ECMA1", "Protocol Type ISO QSIG + CornetNQ")},
     nullptr, 0, nullptr, 0, kCornetRanges, Count(kCornetRanges)},
    {kCatalogueAlcatel,
     {Oid(0, 6, {1, 3, 12, 2, 1106}, "Protocol Type ECMA + Alcatelextensions",
          "Protocol Type ISO QSIG + Alcatelextensions")},
     nullptr, 0, kAlcatelOperations, Count(kAlcatelOperations), kAlcatelRanges, Count(kAlcatelRanges)},
    {kCatalogueEtsiCcbs, {Oid(kProfileRose, 6, {0, 4, 0, 359, 1}, kEtsiText)}, nullptr, 0, kEtsiCcbsOperations,
     Count(kEtsiCcbsOperations), kEtsiCcbsRanges, Count(kEtsiCcbsRanges)},
    {kCatalogueTelcordia0, {OidAll(6, {1, 2, 840, 10005, 0}, "Protocol Type US Telcordia0 Operations")}, nullptr, 0,
     kTelcordia0Operations, Count(kTelcordia0Operations), kTelcordia0Ranges, Count(kTelcordia0Ranges)},
    {kCatalogueTelcordia1, {OidAll(6, {1, 2, 840, 10005, 1}, "Protocol Type US Telcordia1 Errors")}, nullptr, 0,
     kTelcordia1Errors, Count(kTelcordia1Errors), kTelcordia1Ranges, Count(kTelcordia1Ranges)},
    {kCatalogueTelcordia2, {OidAll(6, {1, 2, 840, 10005, 2}, "Protocol Type US Telcordia2 Notifications")}, nullptr,
     0, kTelcordia2Notifications, Count(kTelcordia2Notifications), kTelcordia2Ranges, Count(kTelcordia2Ranges)},
    {kCatalogueTbct, {OidAll(6, {1, 3, 17, 102, 3}, "Protocol Type US TBCT Operations")}, nullptr, 0,
     kTbctOperations, Count(kTbctOperations), kTbctRanges, Count(kTbctRanges)},
    // Of NORTEL's identifiers only one names an operation (value 4).
    {kCatalogueNortel,
     {Oid(0, 7, {1, 3, 12, 2, 1015, 1, 4}, "Protocol Type ECMA + NORTEL extensions",
          "Protocol Type ISO QSIG + NORTEL extensions"),
      OidFamily({1, 3, 12, 2, 1015}, "Protocol Type ECMA + NORTEL extensions",
                "Protocol Type ISO QSIG + NORTEL extensions")}},
    {kCatalogueEtsiEct, {Oid(kProfileRose, 6, {0, 4, 0, 369, 1}, kEtsiText)}, nullptr, 0, kEtsiEctOperations,
     Count(kEtsiEctOperations), kEtsiEctRanges, Count(kEtsiEctRanges)},
    {kCatalogueEtsiCcnr, {Oid(kProfileRose, 6, {0, 4, 0, 1065, 1}, kEtsiText)}, nullptr, 0, kEtsiCcnrOperations,
     Count(kEtsiCcnrOperations), kEtsiCcnrRanges, Count(kEtsiCcnrRanges)},
    {kCatalogueIntercom, {Local(kProfileIntercom, 0, 0xFFFF, "Protocol Type INTERCOM")}},
    {kCatalogueEricsson,
     {Oid(0, 6, {1, 3, 12, 2, 1113}, "Protocol Type ECMA + ERICSSON extensions",
          "Protocol Type ISO QSIG + ERICSSON extensions")}},
    {kCatalogueTenovis,
     {OidFamily({1, 3, 12, 2, 1005}, "Protocol Type ECMA + TENOVIS extensions",
                "Protocol Type ISO QSIG + TENOVIS extensions")}},
};

// OperationName uses the catalogue number as an index into the rows, so a row in the wrong place
// would give names from another family. This check turns such a slip into a build error.
constexpr bool RowsInCatalogueOrder() {
  for (uint32_t i = 0; i < sizeof kCatalogueRows / sizeof kCatalogueRows[0]; ++i)
    if (kCatalogueRows[i].catalogue != i) return false;
  // The loop checks the order only; the count catches a catalogue added without its row.
  return sizeof kCatalogueRows / sizeof kCatalogueRows[0] == kCatalogues;
}
static_assert(RowsInCatalogueOrder(), "one row per catalogue, indexed by its number");

bool InRanges(const CatalogueRow& row, uint32_t value) {
  for (uint32_t i = 0; i < row.rangeCount; ++i)
    if (value >= row.ranges[i].low && value <= row.ranges[i].high) return true;
  return false;
}

// A dense table takes precedence over a list of codes. Null means either a value past the table, a
// gap in it, or a code that is not listed; OperationName decides what to show then.
const char* NameInRow(const CatalogueRow& row, uint32_t value) {
  if (row.denseNames) return value < row.denseCount ? row.denseNames[value] : nullptr;
  for (uint32_t i = 0; i < row.nameCount; ++i)
    if (row.names[i].code == value) return row.names[i].name;
  return nullptr;
}

// The count is tested first, which keeps the prefix loop inside arcs: no rule in the rows has a
// prefix longer than its minArcs.
bool ArcsMatch(const OperationRule& rule, const uint32_t* arcs, uint32_t count) {
  if (count < rule.minArcs || count > rule.maxArcs) return false;
  for (uint32_t i = 0; i < rule.prefixCount; ++i)
    if (arcs[i] != rule.prefix[i]) return false;
  return true;
}

// The rules of one form in the order they are tried: first those of a
// profile of their own, then those that hold under every profile. Found
// once, when the program is built, so a lookup walks only these.
struct RuleRef {
  uint8_t row;
  uint8_t rule;
};
// Room for each rule slot of each row, so the list cannot overflow even if the rules were of a
// single form.
constexpr uint32_t kRuleRefsMax = kCatalogues * kRulesPerCatalogue;
struct RuleList {
  RuleRef ref[kRuleRefsMax];
  uint32_t count;
};

// The order decides the result, because FindRule stops at the first match. Under kProfileRose the
// local value 13 must reach the ETSI rule for 0 to 49; in plain row order the QSIG rule that holds
// for any profile and any value would come first and take it.
constexpr RuleList ListRules(OperationForm form) {
  RuleList list{};
  for (int pass = 0; pass < 2; ++pass)
    for (uint32_t r = 0; r < kCatalogues; ++r)
      for (uint32_t k = 0; k < kRulesPerCatalogue; ++k) {
        const OperationRule& rule = kCatalogueRows[r].rules[k];
        // The first pass takes rules with a profile of their own, the second those with profile 0.
        // Within a pass, row order and then slot order hold, so the exact NORTEL identifier in
        // slot 0 is tried before the family rule in slot 1.
        if (rule.form == form && (pass == 0) == (rule.profile != 0))
          list.ref[list.count++] = {static_cast<uint8_t>(r), static_cast<uint8_t>(k)};
      }
  return list;
}
constexpr RuleList kObjectIdentifierRules = ListRules(kFormObjectIdentifier);
constexpr RuleList kLocalValueRules = ListRules(kFormLocalValue);

// Walks the list in its stored order and returns the first rule whose profile and test both fit.
// The pointer refers to the constant rows; an empty result means that no rule applies.
template <typename Matches>
OperationMatch FindRule(const RuleList& list, uint8_t profile, Matches matches) {
  for (uint32_t i = 0; i < list.count; ++i) {
    const CatalogueRow& row = kCatalogueRows[list.ref[i].row];
    const OperationRule& rule = row.rules[list.ref[i].rule];
    if ((rule.profile == 0 || rule.profile == profile) && matches(rule)) return {&rule, row.catalogue};
  }
  return {};
}

}  // namespace

OperationMatch MatchObjectIdentifier(const uint32_t* arcs, uint32_t count, uint8_t profile) {
  // A count of 0 must be ruled out before the last arc is read. The last arc is the operation
  // value and is limited to 16 bits, the same upper limit that the local value rules have.
  if (count == 0 || count > kObjectIdentifierRuleArcs || arcs[count - 1] > 0xFFFF) return {};
  // The arcs 1 3 12 2 1106 105, for example, fit the Alcatel rule with its five fixed arcs, and
  // value 105 is then "ALCATELtransfert".
  return FindRule(kObjectIdentifierRules, profile,
                  [&](const OperationRule& rule) { return ArcsMatch(rule, arcs, count); });
}

// Under kProfileRose, 13 falls to ETSI and 62 to QSIG, since the two rules split the values at 50.
// Under kProfileIsoQsig, 13 is a QSIG value. A value above 0xFFFF matches nothing.
OperationMatch MatchLocalValue(uint32_t value, uint8_t profile) {
  return FindRule(kLocalValueRules, profile,
                  [&](const OperationRule& rule) { return value >= rule.low && value <= rule.high; });
}

// A profile that is neither of the two tested takes the third text, which can be null, so a caller
// has to check the result.
const char* ProtocolText(const OperationRule& rule, uint8_t profile) {
  if (profile == kProfileRose) return rule.texts[0];
  if (profile == kProfileIsoQsig) return rule.texts[1];
  return rule.texts[2];
}

// The result may point into digits, so it lives only as long as that buffer, which needs room for
// kUnsignedDigitsMax characters and the closing zero. The digits are filled in even when a table
// name or null is returned.
const char* OperationName(OperationCode code, char* digits) {
  uint32_t value = ValueOf(code);
  uint32_t catalogue = CatalogueOf(code);
  // A catalogue number outside the rows gives no name instead of an index past the table.
  const char* name = catalogue < kCatalogues ? NameInRow(kCatalogueRows[catalogue], value) : nullptr;
  // Ranges apply only to catalogues that have them. Without any, as for QSIG, the table's answer
  // stands, so an unlisted value stays without a name.
  if (catalogue < kCatalogues && kCatalogueRows[catalogue].rangeCount != 0) {
    // The range overrides the table: a name whose value is outside the ranges is dropped. Inside
    // them a missing name is replaced by the digits, which are written further down; only the
    // pointer is set here.
    if (!InRanges(kCatalogueRows[catalogue], value))
      name = nullptr;
    else if (!name)
      name = digits;  // an unnamed value in a range is named by its digits
  }
  // The digits are written in any case.
  digits[FormatUnsigned(digits, value, 1)] = 0;
  return name;
}

// Uses the depth of the cursor's element for the indent. ETSI value 13 prints "OP
// ETSIcallDeflection (13)", the unnamed ETSI value 16 prints "OP 16 (16)", and QSIG value 200
// prints "OP (200)".
void PrintOperation(TextOut& out, const BerCursor& cursor, OperationCode code) {
  std::string_view indent = FacilityIndent(CursorElement(cursor).depth);
  // Must outlive the use of name below, which may point into it.
  char digits[kUnsignedDigitsMax + 1];
  const char* name = OperationName(code, digits);
  PutFacilityIndent(out, indent);
  TextPut(out, "OP ", 3);
  if (name) {
    TextPuts(out, name);
    TextChar(out, ' ');
  }
  TextChar(out, '(');
  TextUnsigned(out, ValueOf(code));
  TextChar(out, ')');
}
