// The larger name tables and their fallbacks.
#include <gtest/gtest.h>

#include <string>

#include "decode/interface_names.h"

namespace {

// Checks single codes against the names the lookups give, chosen around the edges where a table
// changes its rule or falls back. Formatters write into a text line, which is turned into a string
// of exactly its stated length; plain lookups return a pointer, with null replaced by a word that
// can stand in a table. The direction is passed along because the same code can mean different
// primitives for a request and an indication.
std::string Line(void (*format)(uint32_t, TextBuilder&, PrimitiveDirection), uint32_t code, PrimitiveDirection d) {
  TextLine line;
  format(code, line, d);
  return std::string(line.buffer, line.length);
}

std::string ReturnCode(uint32_t rc) {
  TextLine line;
  FormatReturnCode(rc, line);
  return std::string(line.buffer, line.length);
}

// A std::string must not be built from a null pointer, so a code without a name compares as
// "none".
std::string OrNone(const char* name) { return name ? name : "none"; }

constexpr PrimitiveDirection kReq = PrimitiveDirection::kRequest;
constexpr PrimitiveDirection kInd = PrimitiveDirection::kIndication;

}  // namespace

TEST(InterfaceNames, ReturnCodes) {
  // The rows sit on both sides of each change of form: codes up to 0x1F get " | " before a name or
  // two hex digits, 0x20 to 0xDF samples are bare digits, and 0xE0 has its own prefix while 0xE1
  // has none.
  struct {
    uint32_t rc;
    const char* text;
  } cases[] = {
      {0xFF, "OK"},          {0xFE, "TIMER_INT"},         {0xFD, "READY_INT"},          {0xFC, "OK_FC"},
      {0xFB, "fb"},          {0xF5, "f5"},                {0xF0, "f0"},                 {0xEF, "ASSIGN_OK"},
      {0xEE, "ee"},          {0xE1, "e1"},                {0xE0, "ASSIGN_RC | e0"},     {0xDF, "df"},
      {0x30, "30"},          {0x20, "20"},                {0x1F, " | 1f"},              {0x10, " | N_FLOW_CONTROL"},
      {0x08, " | 08"},       {0x07, " | OUT_OF_RESOURCES"}, {0x01, " | UNKNOWN_COMMAND"}, {0x00, " | 00"},
      {0x1FF, "OK"},  // only the low byte counts
  };
  for (const auto& c : cases) EXPECT_EQ(ReturnCode(c.rc), c.text) << std::hex << c.rc;
}

TEST(InterfaceNames, SignallingAndManagementPrimitives) {
  // Codes 1, 2, 10 and 13 are tried in both directions, as their names differ. 0x102 gives the
  // name of 2, so the high bits are ignored. In the management rows 9 has a name just as an
  // indication and 255 just as a request; the other direction falls back to M-UNKNOWN with hex
  // digits.
  struct {
    void (*format)(uint32_t, TextBuilder&, PrimitiveDirection);
    uint32_t code;
    PrimitiveDirection direction;
    const char* text;
  } cases[] = {
      {FormatSignallingPrimitive, 1, kReq, "S-CALL_REQ"},        {FormatSignallingPrimitive, 1, kInd, "S-CALL_CON"},
      {FormatSignallingPrimitive, 2, kReq, "S-LISTEN_REQ"},      {FormatSignallingPrimitive, 2, kInd, "S-CALL_IND"},
      {FormatSignallingPrimitive, 10, kReq, "S-INDICATE_REQ"},   {FormatSignallingPrimitive, 10, kInd, "S-INDICATE_IND"},
      {FormatSignallingPrimitive, 13, kReq, "S-INFO_REQ"},       {FormatSignallingPrimitive, 13, kInd, "S-INFO_IND"},
      {FormatSignallingPrimitive, 3, kInd, "S-HANGUP"},          {FormatSignallingPrimitive, 21, kReq, "S-CALL_COMPLETE"},
      {FormatSignallingPrimitive, 44, kReq, "S-STATUS_ENQ"},     {FormatSignallingPrimitive, 68, kInd, "S-CALL_PEND_NOTIFY"},
      {FormatSignallingPrimitive, 254, kReq, "S-UREMOVE"},       {FormatSignallingPrimitive, 255, kInd, "S-REMOVE"},
      {FormatSignallingPrimitive, 7, kReq, "S-UNKNOWN(07)"},     {FormatSignallingPrimitive, 7, kInd, "S-UNKNOWN(07)"},
      {FormatSignallingPrimitive, 0, kReq, "S-UNKNOWN(00)"},     {FormatSignallingPrimitive, 0x102, kReq, "S-LISTEN_REQ"},
      {FormatManagementPrimitive, 1, kReq, "M-ASSIGN"},          {FormatManagementPrimitive, 1, kInd, "M-MAN_MDATA"},
      {FormatManagementPrimitive, 8, kReq, "M-MAN_UNLOCK"},      {FormatManagementPrimitive, 4, kInd, "M-MAN_TRACE_IND"},
      {FormatManagementPrimitive, 9, kReq, "M-UNKNOWN(09)"},     {FormatManagementPrimitive, 9, kInd, "M-MAN_COMBI_IND"},
      {FormatManagementPrimitive, 255, kReq, "M-REMOVE"},        {FormatManagementPrimitive, 255, kInd, "M-UNKNOWN(ff)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Line(c.format, c.code, c.direction), c.text) << c.code;
}

TEST(InterfaceNames, NetworkLayerRuleAndOtherTables) {
  // The low four bits pick the name: 0x11 reads as 0x01, 0x28 as 0x08 and 0xFD as 0x0D. Low digits
  // 0, E and F have none, whatever the high digit.
  struct {
    uint32_t code;
    const char* name;
  } network[] = {{0x01, "N-MDATA"}, {0x0D, "N-EDATA ACK"}, {0x0E, "none"}, {0x0F, "none"}, {0x00, "none"},
                 {0x10, "none"},    {0x11, "N-MDATA"},     {0x28, "N-DATA"}, {0xFD, "N-EDATA ACK"}, {0xFF, "none"}};
  for (const auto& c : network) EXPECT_EQ(OrNone(NetworkLayerName(c.code)), c.name) << c.code;
  EXPECT_EQ(OrNone(EntityIdName(0x40)), "none");
  EXPECT_EQ(OrNone(EntityIdName(0xA0)), "TIMER_ID");
  EXPECT_EQ(OrNone(Layer1StateName(11)), "none");
  EXPECT_EQ(OrNone(Layer2PrimitiveName(0)), "none");
  EXPECT_EQ(OrNone(Capi20CommandName(0x88)), "CONNECT_B3_T90_ACTIVE");
  EXPECT_EQ(OrNone(Capi20SubcommandName(0x00)), "none");
  EXPECT_EQ(OrNone(Capi11CommandName(0x85)), "GET_B3_PARMS");
  EXPECT_EQ(OrNone(Capi11SubcommandName(0x80)), "none");
}
