#include "facility/operation_catalogue.h"

#include "common/name_table.h"
#include "facility/facility_text.h"

namespace {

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

constexpr CodeName kTelcordia0Operations[] = {
    {1, "USMWI"},
    {4, "USInformationFollowing"},
    {8, "USEnhancedExplicitEctExecute"},
    {9, "USDCIRequest"},
    {10, "USSetCallTag"},
};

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

struct ValueRange {
  uint16_t low;
  uint16_t high;
};

// The ranges of values that have names, per catalogue; the values inside a
// range without a text of their own are named by their digits.
constexpr ValueRange kEtsiRanges[] = {{0, 46}};
constexpr ValueRange kEtsiMwiRanges[] = {{0, 3}};
constexpr ValueRange kCornetRanges[] = {{0, 0}};
constexpr ValueRange kAlcatelRanges[] = {{0, 25}, {7060, 7069}, {7020, 7049}, {100, 120}};
constexpr ValueRange kEtsiCcbsRanges[] = {{0, 11}};
constexpr ValueRange kTelcordia0Ranges[] = {{0, 10}};
constexpr ValueRange kTelcordia1Ranges[] = {{0, 17}, {100, 105}};
constexpr ValueRange kTelcordia2Ranges[] = {{0, 1}};
constexpr ValueRange kTbctRanges[] = {{0, 3}};
constexpr ValueRange kEtsiEctRanges[] = {{0, 6}};
constexpr ValueRange kEtsiCcnrRanges[] = {{0, 2}};

template <size_t N>
bool InRanges(const ValueRange (&ranges)[N], uint32_t value) {
  for (const ValueRange& r : ranges)
    if (value >= r.low && value <= r.high) return true;
  return false;
}

template <size_t R, size_t N>
const char* RangedName(const ValueRange (&ranges)[R], const CodeName (&names)[N], uint32_t value, char* digits) {
  if (!InRanges(ranges, value)) return nullptr;
  return NameOf(names, value, digits);
}

template <size_t R, size_t N>
const char* RangedName(const ValueRange (&ranges)[R], const char* const (&names)[N], uint32_t value, char* digits) {
  if (!InRanges(ranges, value)) return nullptr;
  return NameAt(names, value, digits);
}

}  // namespace

const char* OperationName(OperationCode code, char* digits) {
  uint32_t value = code & 0xFFFFu;
  // Digits of the value, used as the name of an unnamed value in a range.
  uint32_t n = 0;
  char reversed[5];
  uint32_t rest = value;
  do {
    reversed[n++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest);
  for (uint32_t i = 0; i < n; ++i) digits[i] = reversed[n - 1 - i];
  digits[n] = 0;

  switch (code >> 16) {
    case kCatalogueEtsi: return RangedName(kEtsiRanges, kEtsiOperations, value, digits);
    case kCatalogueEtsiMwi: return RangedName(kEtsiMwiRanges, kEtsiMwiOperations, value, digits);
    case kCatalogueCornet: return InRanges(kCornetRanges, value) ? digits : nullptr;
    case kCatalogueAlcatel: return RangedName(kAlcatelRanges, kAlcatelOperations, value, digits);
    case kCatalogueEtsiCcbs: return RangedName(kEtsiCcbsRanges, kEtsiCcbsOperations, value, digits);
    case kCatalogueTelcordia0: return RangedName(kTelcordia0Ranges, kTelcordia0Operations, value, digits);
    case kCatalogueTelcordia1: return RangedName(kTelcordia1Ranges, kTelcordia1Errors, value, digits);
    case kCatalogueTelcordia2: return RangedName(kTelcordia2Ranges, kTelcordia2Notifications, value, digits);
    case kCatalogueTbct: return RangedName(kTbctRanges, kTbctOperations, value, digits);
    case kCatalogueEtsiEct: return RangedName(kEtsiEctRanges, kEtsiEctOperations, value, digits);
    case kCatalogueEtsiCcnr: return RangedName(kEtsiCcnrRanges, kEtsiCcnrOperations, value, digits);
    default:
      // Only catalogue 0 has codes below 107.
      return NameAt(kQsigOperations, code, nullptr);
  }
}

void PrintOperation(TextOut& out, const BerCursor& cursor, OperationCode code) {
  std::string_view indent = FacilityIndent(CursorElement(cursor).depth);
  char digits[8];
  const char* name = OperationName(code, digits);
  TextPut(out, indent.data(), indent.size());
  TextPut(out, "OP ", 3);
  if (name) {
    TextPuts(out, name);
    TextChar(out, ' ');
  }
  TextChar(out, '(');
  TextUnsigned(out, code & 0xFFFFu);
  TextChar(out, ')');
}
