/*
 * Names the codes found in the records of the adapter's interfaces, from constant tables and
 * without any state. The plain lookups hand back a name or nullptr, while the Format functions
 * append to a line the caller supplies and write hex digits themselves when a code has no name.
 * Signalling and management codes depend on direction, so the caller has to know whether a record
 * holds a request or an indication before it can format one.
 */
#include "decode/interface_names.h"

#include "common/name_table.h"

namespace {

// The position is the code, and the nullptr in front keeps LL_UDATA at 1. LL_ESTABLISH and
// LL_RELEASE must stay at 2 and 3, the values of kLayer2Establish and kLayer2Release.
constexpr const char* kLayer2Primitives[] = {
    nullptr,     "LL_UDATA", "LL_ESTABLISH", "LL_RELEASE", "LL_DATA", "LL_LOCAL", "LL_REMOTE",
    "",          "LL_TEST",  "LL_MDATA",     "LL_BUDATA",  "",        "LL_XID",   "LL_XID_R",
};

// Position 0 is code 1, because NetworkLayerName subtracts one before it reads: N-EDATA ACK at
// position 12 is code 13.
constexpr const char* kNetworkLayerPrimitives[] = {
    "N-MDATA", "N-CONNECT", "N-CONNECT ACK", "N-DISC",  "N-DISC ACK",  "N-RESET",     "N-RESET ACK",
    "N-DATA",  "N-EDATA",   "N-UDATA",       "N-BDATA", "N-DATA ACK", "N-EDATA ACK",
};

constexpr const char* kLayer1States[] = {
    "SYNC_LOST", "SYNC_GAINED", "L1_DOWN", "L1_UP",  "ACTIVATION_REQ", "PS1_DOWN",
    "PS1_UP",    "L1_FC1",      "L1_FC2",  "L1_FC3", "L1_FC4",
};

constexpr CodeName kEntityIds[] = {
    {0x00, "DSIG_ID"}, {0x20, "NL_ID"},  {0x60, "BLLC_ID"}, {0x80, "TASK_ID"},
    {0xA0, "TIMER_ID"}, {0xC0, "TEL_ID"}, {0xE0, "MAN_ID"},
};

// CAPI 1.1 uses the same numbers for other commands: 0x08 is INFO here but DATA there, and 0x01 is
// ALERT here but RESET_B3 there. The caller must choose the lookup by the CAPI version of the
// message.
constexpr CodeName kCapi20Commands[] = {
    {0x01, "ALERT"},          {0x02, "CONNECT"},       {0x03, "CONNECT_ACTIVE"},
    {0x04, "DISCONNECT"},     {0x05, "LISTEN"},        {0x08, "INFO"},
    {0x41, "SELECT_B"},       {0x80, "FACILITY"},      {0x82, "CONNECT_B3"},
    {0x83, "CONNECT_B3_ACTIVE"}, {0x84, "DISCONNECT_B3"}, {0x86, "DATA_B3"},
    {0x87, "RESET_B3"},       {0x88, "CONNECT_B3_T90_ACTIVE"}, {0xD4, "PORTABILITY"},
};

constexpr CodeName kCapi20Subcommands[] = {{0x80, "REQ"}, {0x81, "CON"}, {0x82, "IND"}, {0x83, "RES"}};

constexpr CodeName kCapi11Commands[] = {
    {0x01, "RESET_B3"},   {0x02, "CONNECT"},           {0x03, "CONNECT_ACTIVE"}, {0x04, "DISCONNECT"},
    {0x05, "LISTEN"},     {0x06, "GET_PARMS"},         {0x07, "INFO"},           {0x08, "DATA"},
    {0x09, "CONNECT_INFO"}, {0x40, "SELECT_B2"},       {0x80, "SELECT_B3"},      {0x81, "LISTEN_B3"},
    {0x82, "CONNECT_B3"}, {0x83, "CONNECT_B3_ACTIVE"}, {0x84, "DISCONNECT_B3"},  {0x85, "GET_B3_PARMS"},
    {0x86, "DATA_B3"},    {0x87, "HANDSET"},
};

// The same four names as in CAPI 2.0, but counted from 0x00 instead of 0x80, so a 2.0 subcommand
// looked up here has no name.
constexpr CodeName kCapi11Subcommands[] = {{0x00, "REQ"}, {0x01, "CON"}, {0x02, "IND"}, {0x03, "RES"}};

// Reasons of the return codes below 0x20 (and of ASSIGN_RC), by rc & 0x1F.
constexpr CodeName kReturnReasons[] = {
    {1, "UNKNOWN_COMMAND"}, {2, "WRONG_COMMAND"}, {3, "WRONG_ID"},         {4, "WRONG_CH"},
    {5, "UNKNOWN_IE"},      {6, "WRONG_IE"},      {7, "OUT_OF_RESOURCES"}, {16, "N_FLOW_CONTROL"},
};

constexpr CodeName kReturnCodes[] = {
    {0xFF, "OK"}, {0xFE, "TIMER_INT"}, {0xFD, "READY_INT"}, {0xFC, "OK_FC"}, {0xEF, "ASSIGN_OK"},
};

// Signalling primitives with one name for both directions.
constexpr CodeName kSignallingPrimitives[] = {
    {3, "HANGUP"},           {4, "SUSPEND"},       {5, "RESUME"},         {6, "SUSPEND_REJ"},
    {8, "USER_DATA"},        {9, "CONGESTION"},    {11, "CALL_RES"},      {12, "CALL_ALERT"},
    {14, "REJECT"},          {15, "RESOURCES"},    {16, "TEL_CTRL"},      {17, "STATUS_REQ"},
    {18, "FAC_REG_REQ"},     {19, "FAC_REG_ACK"},  {20, "FAC_REG_REJ"},   {21, "CALL_COMPLETE"},
    {25, "FACILITY_REQ"},    {26, "FACILITY_IND"}, {29, "SIG_CTRL"},      {30, "DSP_CTRL"},
    {31, "LAW_REQ"},         {41, "S_SERVICE"},    {42, "S_SERVICE_REJ"}, {43, "S_SUPPORTED"},
    {44, "STATUS_ENQ"},      {48, "SSEXT_REQ"},    {49, "SSEXT_IND"},     {65, "VSWITCH_REQ"},
    {66, "VSWITCH_IND"},     {67, "MWI_POLL"},     {68, "CALL_PEND_NOTIFY"}, {254, "UREMOVE"},
    {255, "REMOVE"},
};
// Codes 1, 2, 10 and 13 differ by direction and are therefore absent from the shared table.
constexpr CodeName kSignallingRequests[] = {{1, "CALL_REQ"}, {2, "LISTEN_REQ"}, {10, "INDICATE_REQ"}, {13, "INFO_REQ"}};
constexpr CodeName kSignallingIndications[] = {{1, "CALL_CON"}, {2, "CALL_IND"}, {10, "INDICATE_IND"}, {13, "INFO_IND"}};

constexpr CodeName kManagementRequests[] = {
    {1, "ASSIGN"},        {2, "MAN_READ"},      {3, "MAN_WRITE"}, {4, "MAN_EXECUTE"}, {5, "MAN_EVENT_ON"},
    {6, "MAN_EVENT_OFF"}, {7, "MAN_LOCK"},      {8, "MAN_UNLOCK"}, {254, "UREMOVE"},  {255, "REMOVE"},
};
constexpr CodeName kManagementIndications[] = {
    {1, "MAN_MDATA"}, {2, "MAN_INFO_IND"}, {3, "MAN_EVENT_IND"}, {4, "MAN_TRACE_IND"}, {9, "MAN_COMBI_IND"},
};

// Both callers cut the code to its low byte first, so two hex digits are enough.
void Unknown(TextBuilder& line, uint32_t code) {
  TextPuts(line, "UNKNOWN(");
  TextHexLower(line, code, 2);
  TextChar(line, ')');
}

}  // namespace

const char* Layer2PrimitiveName(uint32_t code) { return NameAt(kLayer2Primitives, code, nullptr); }

const char* NetworkLayerName(uint32_t code) {
  // For 0x13, subtracting one gives 0x12 and the mask leaves 2, N-CONNECT ACK. Code 0 wraps round
  // as an unsigned value and is masked to 15, past the 13 names, so it gives nullptr just as 14,
  // 15 and 16 do.
  uint32_t index = ((code & 0xFF) - 1) & 0x0F;
  return NameAt(kNetworkLayerPrimitives, index, nullptr);
}

const char* Layer1StateName(uint32_t state) { return NameAt(kLayer1States, state, nullptr); }

// No bits are masked off: 0x20 gives NL_ID, but 0x23 gives nullptr.
const char* EntityIdName(uint32_t id) { return NameOf(kEntityIds, id, nullptr); }

const char* Capi20CommandName(uint32_t command) { return NameOf(kCapi20Commands, command, nullptr); }
const char* Capi20SubcommandName(uint32_t subcommand) { return NameOf(kCapi20Subcommands, subcommand, nullptr); }
const char* Capi11CommandName(uint32_t command) { return NameOf(kCapi11Commands, command, nullptr); }
const char* Capi11SubcommandName(uint32_t subcommand) { return NameOf(kCapi11Subcommands, subcommand, nullptr); }

void FormatReturnCode(uint32_t rc, TextBuilder& line) {
  rc &= 0xFF;
  // Must come before the range test below, since the named codes are all above 0x20 and would
  // otherwise be printed as bare hex.
  if (const char* name = NameOf(kReturnCodes, rc, nullptr)) {
    TextPuts(line, name);
    return;
  }
  if (rc >= 0x20 && rc != 0xE0) {
    TextHexLower(line, rc, 2);
    return;
  }
  if (rc == 0xE0) TextPuts(line, "ASSIGN_RC");
  TextPuts(line, " | ");
  // A code below 0x20 keeps its full value under the mask: 3 gives " | WRONG_ID", while 8 has no
  // reason and is written in hex after the bar.
  if (const char* reason = NameOf(kReturnReasons, rc & 0x1F, nullptr))
    TextPuts(line, reason);
  else
    TextHexLower(line, rc, 2);
}

void FormatSignallingPrimitive(uint32_t code, TextBuilder& line, PrimitiveDirection direction) {
  code &= 0xFF;
  const char* name = direction == PrimitiveDirection::kRequest ? NameOf(kSignallingRequests, code, nullptr)
                                                               : NameOf(kSignallingIndications, code, nullptr);
  // The shared table is asked only after the one for the direction. Code 2 has already become
  // LISTEN_REQ or CALL_IND by now, 3 is found here as HANGUP for both directions, and 0x2F is in
  // neither table and ends as "S-UNKNOWN(2f)".
  if (!name) name = NameOf(kSignallingPrimitives, code, nullptr);
  TextPuts(line, "S-");
  if (name)
    TextPuts(line, name);
  else
    Unknown(line, code);
}

// Unlike the CAPI lookups, this one drops the higher bits itself, so 0x102 reads as MAN_READ. A
// code used only by indications, such as 9, gives nullptr.
const char* ManagementRequestName(uint32_t code) { return NameOf(kManagementRequests, code & 0xFF, nullptr); }

void FormatManagementPrimitive(uint32_t code, TextBuilder& line, PrimitiveDirection direction) {
  code &= 0xFF;
  // There is no shared table to fall back on here: 1 is ASSIGN as a request and MAN_MDATA as an
  // indication, and 255 is REMOVE as a request but "M-UNKNOWN(ff)" as an indication.
  const char* name = direction == PrimitiveDirection::kRequest ? NameOf(kManagementRequests, code, nullptr)
                                                               : NameOf(kManagementIndications, code, nullptr);
  TextPuts(line, "M-");
  if (name)
    TextPuts(line, name);
  else
    Unknown(line, code);
}
