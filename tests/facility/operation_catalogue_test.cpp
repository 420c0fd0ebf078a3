/*
 * Checks how operation values in an Invoke are turned into text, and which names the catalogues
 * give them. The OperationValue tests build an Invoke as hex with OperationLines, decode it as a
 * complete facility element and compare what follows the invoke identifier line. Object
 * identifiers are encoded from arcs by OidElement, so the tables stay readable. The last test
 * calls OperationName directly and probes the edges of the catalogues' value ranges.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "facility/operation_catalogue.h"
#include "facility_test_util.h"

namespace {

std::string Hex(const std::vector<uint8_t>& v) {
  std::string s;
  char cell[3];
  for (uint8_t b : v) {
    snprintf(cell, sizeof cell, "%02x", b);
    s += cell;
  }
  return s;
}

// The object identifier element of the given arcs (a0 a1 in one octet).
std::string OidElement(const std::vector<uint32_t>& arcs) {
  // Needs at least two arcs, and the first two must fit one octet: 1 and 3 give 1 * 40 + 3 = 43,
  // or 2b.
  std::vector<uint8_t> contents{static_cast<uint8_t>(arcs[0] * 40 + arcs[1])};
  for (size_t i = 2; i < arcs.size(); ++i) {
    // Five groups of seven bits hold any 32-bit arc. They are collected lowest first and written
    // in reverse, with the top bit set on every octet but the last: 1107 = 8 * 128 + 83 is written
    // as 88 53. The do loop makes arc 0 still produce one octet.
    uint8_t groups[5];
    int n = 0;
    uint32_t a = arcs[i];
    do {
      groups[n++] = a & 0x7F;
      a >>= 7;
    } while (a);
    while (n--) contents.push_back(static_cast<uint8_t>(groups[n] | (n ? 0x80 : 0)));
  }
  // The size is read before the insertion, so it counts the contents alone. One length octet in
  // the short form is enough only up to 127 octets of contents.
  contents.insert(contents.begin(), {0x06, static_cast<uint8_t>(contents.size())});
  return Hex(contents);
}

// The lines an Invoke with invoke id 1, the operation value and `argument`
// writes after its invoke id line.
std::string OperationLines(const std::string& profile, const std::string& operation,
                           const std::string& argument = "") {
  // The Invoke's length is written as a single octet, so identifier, operation and argument
  // together must stay below 128 octets to remain in the short form.
  std::vector<uint8_t> body = Octets("020101" + operation + argument);
  std::string text = DecodeContents(profile + "a1" + Hex({static_cast<uint8_t>(body.size())}) + Hex(body));
  std::string head = Line(1, "InvokeID 0x1");
  size_t at = text.find(head);
  // Without the invoke identifier line the whole decoded text is returned behind a message, so the
  // caller's comparison fails and shows what was decoded.
  return at == std::string::npos ? "no invoke id line in:" + text : text.substr(at + head.size());
}

TEST(OperationValue, LocalValues) {
  // Under profile 91 the value selects the protocol: 49 is still shown as ETSI and 50 already as
  // QSIG. Values are shown unsigned, so 0201ff reads 255 and 0202ffff reads 65535. "OP 16 (16)"
  // has the number itself as its name, while "OP (49)" has no name at all.
  struct {
    const char* profile;
    const char* value;
    std::string lines;
  } cases[] = {
      {"91", "020121", Lines({{1, "Protocol Type ETSI Suppl. Services"}, {1, "OP ETSIaOCDCurrency (33)"}})},
      {"91", "020110", Lines({{1, "Protocol Type ETSI Suppl. Services"}, {1, "OP 16 (16)"}})},
      {"91", "020100", Lines({{1, "Protocol Type ETSI Suppl. Services"}, {1, "OP 0 (0)"}})},
      {"91", "020131", Lines({{1, "Protocol Type ETSI Suppl. Services"}, {1, "OP (49)"}})},
      {"91", "02013d", Lines({{1, "Protocol Type ECMA QSIG without OID"}, {1, "OP QSIGaocFinal (61)"}})},
      {"91", "020132", Lines({{1, "Protocol Type ECMA QSIG without OID"}, {1, "OP QSIGlocUpdate (50)"}})},
      {"91", "0202006b", Lines({{1, "Protocol Type ECMA QSIG without OID"}, {1, "OP (107)"}})},
      {"9f", "02020055", Lines({{1, "Protocol Type ISO QSIG"}, {1, "OP QSIGcmnInform (85)"}})},
      {"9f", "020105", Lines({{1, "Protocol Type ISO QSIG"}, {1, "OP QSIGpathReplaceSetup (5)"}})},
      {"9f", "0201ff", Lines({{1, "Protocol Type ISO QSIG"}, {1, "OP (255)"}})},
      {"9f", "0202ffff", Lines({{1, "Protocol Type ISO QSIG"}, {1, "OP (65535)"}})},
      {"90", "020105", Lines({{1, "Protocol Type INTERCOM"}, {1, "OP (5)"}})},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OperationLines(c.profile, c.value), c.lines) << c.profile << " " << c.value;
}

// Each object identifier rule with the profiles that change its text. The
// operation is followed by a NULL argument, which an unrecognised value
// shows in the generic form.
TEST(OperationValue, ObjectIdentifierRules) {
  const std::string null = Line(1, "05 Null(000):");
  const std::string etsi = "Protocol Type ETSI Suppl. Services";
  // Repeating the same arcs under several profiles pins down what the profile changes. It can
  // alter the protocol line, leave it out, or make the identifier unknown, as 9f does for 1 3 12 9
  // 0. The arcs 1 3 12 2 1005 1 under profile 90 give neither a protocol nor an "OI unknown" line,
  // so only the argument remains.
  struct {
    const char* profile;
    std::vector<uint32_t> arcs;
    std::string lines;  // after the "OI" line
  } cases[] = {
      {"91", {0, 4, 0, 359, 1, 2}, Lines({{1, etsi}, {1, "OP ETSIcCBSRequest (2)"}}) + null},
      {"91", {0, 4, 0, 369, 1, 1}, Lines({{1, etsi}, {1, "OP ETSIexplicitEctExecute (1)"}}) + null},
      {"91", {0, 4, 0, 745, 1, 3}, Lines({{1, etsi}, {1, "OP ETSImWIIndicate (3)"}}) + null},
      {"91", {0, 4, 0, 1065, 1, 2}, Lines({{1, etsi}, {1, "OP ETSIcCNRInterrogate (2)"}}) + null},
      {"91", {0, 4, 0, 361, 1, 2}, Line(1, "OI unknown") + null},
      {"91", {0, 4, 0, 359, 2, 2}, Line(1, "OI unknown") + null},
      {"9f", {0, 4, 0, 745, 1, 3}, Line(1, "OI unknown") + null},
      {"91", {1, 3, 12, 9, 0}, Lines({{1, "Protocol Type ECMA QSIG"}, {1, "OP QSIGcallingName (0)"}}) + null},
      {"9f", {1, 3, 12, 9, 0}, Line(1, "OI unknown") + null},
      {"91", {1, 3, 12, 9, 65536}, Line(1, "OI unknown") + null},
      {"91", {1, 3, 12, 2, 1107, 2, 1, 0}, Lines({{1, "Protocol Type Siemens ECMA1"}, {1, "OP 0 (0)"}}) + null},
      {"9f", {1, 3, 12, 2, 1107, 2, 1, 1}, Lines({{1, "Protocol Type ISO QSIG + CornetNQ"}, {1, "OP (1)"}}) + null},
      {"90", {1, 3, 12, 2, 1107, 2, 1, 0}, Line(1, "OP 0 (0)") + null},
      {"91", {1, 3, 12, 2, 1106, 1},
       Lines({{1, "Protocol Type ECMA + Alcatelextensions"}, {1, "OP ALCATELclassmarks (1)"}}) + null},
      {"9f", {1, 3, 12, 2, 1106, 7021},
       Lines({{1, "Protocol Type ISO QSIG + Alcatelextensions"}, {1, "OP ALCATELKeypad (7021)"}}) + null},
      {"90", {1, 3, 12, 2, 1106, 1}, Line(1, "OP ALCATELclassmarks (1)") + null},
      {"90", {1, 3, 12, 2, 1106, 7050}, Line(1, "OP (7050)") + null},
      {"91", {1, 3, 12, 2, 1015, 1, 4}, Lines({{1, "Protocol Type ECMA + NORTEL extensions"}, {1, "OP (4)"}}) + null},
      {"9f", {1, 3, 12, 2, 1015, 1, 4}, Lines({{1, "Protocol Type ISO QSIG + NORTEL extensions"}, {1, "OP (4)"}}) + null},
      {"9f", {1, 3, 12, 2, 1015, 2}, Line(1, "Protocol Type ISO QSIG + NORTEL extensions") + null},
      {"90", {1, 3, 12, 2, 1015, 1, 4}, Line(1, "OP (4)") + null},
      {"91", {1, 3, 12, 2, 1113, 5}, Lines({{1, "Protocol Type ECMA + ERICSSON extensions"}, {1, "OP (5)"}}) + null},
      {"9f", {1, 3, 12, 2, 1113, 5}, Lines({{1, "Protocol Type ISO QSIG + ERICSSON extensions"}, {1, "OP (5)"}}) + null},
      {"91", {1, 3, 12, 2, 1005, 1}, Line(1, "Protocol Type ECMA + TENOVIS extensions") + null},
      {"9f", {1, 3, 12, 2, 1005, 1, 7}, Line(1, "Protocol Type ISO QSIG + TENOVIS extensions") + null},
      {"90", {1, 3, 12, 2, 1005, 1}, null},
      {"90", {1, 3, 17, 102, 3, 2}, Lines({{1, "Protocol Type US TBCT Operations"}, {1, "OP Transfers2 (2)"}}) + null},
      {"91", {1, 3, 17, 102, 3, 0}, Lines({{1, "Protocol Type US TBCT Operations"}, {1, "OP 0 (0)"}}) + null},
      {"9f", {1, 2, 840, 10005, 0, 1}, Lines({{1, "Protocol Type US Telcordia0 Operations"}, {1, "OP USMWI (1)"}}) + null},
      {"91", {1, 2, 840, 10005, 1, 104},
       Lines({{1, "Protocol Type US Telcordia1 Errors"}, {1, "OP Unauthorizedrequest (104)"}}) + null},
      {"91", {1, 2, 840, 10005, 1, 50}, Lines({{1, "Protocol Type US Telcordia1 Errors"}, {1, "OP (50)"}}) + null},
      {"90", {1, 2, 840, 10005, 2, 1},
       Lines({{1, "Protocol Type US Telcordia2 Notifications"}, {1, "OP TransferredCallClearing (1)"}}) + null},
      {"91", {1, 2, 840, 10005, 3, 1}, Line(1, "OI unknown") + null},
  };
  for (const auto& c : cases) {
    // The identifier line is rebuilt here from all the arcs, so a new case must be short enough
    // for the decoder not to cut that line at 79 characters.
    std::string oi = "OI ";
    for (uint32_t a : c.arcs) oi += "(" + std::to_string(a) + ")";
    EXPECT_EQ(OperationLines(c.profile, OidElement(c.arcs), "0500"), Line(1, oi) + c.lines)
        << c.profile << " " << oi;
  }
}

TEST(OperationValue, ObjectIdentifierLimits) {
  // Twenty arcs or more are never recognised (the line shows what fits).
  std::vector<uint32_t> arcs{1, 3, 12, 9};
  while (arcs.size() < 20) arcs.push_back(1);
  // The line breaks off after fourteen arcs: it has 77 characters by then, and another "(1)" would
  // make 80. The prefix 1 3 12 9 is one that profile 91 recognises in shorter identifiers, so it
  // is the number of arcs that makes this one unknown.
  EXPECT_EQ(OperationLines("91", OidElement(arcs), "0500"),
            Lines({{1, "OI (1)(3)(12)(9)(1)(1)(1)(1)(1)(1)(1)(1)(1)(1)"}, {1, "OI unknown"}, {1, "05 Null(000):"}}));
  // Without contents: no identifier line.
  EXPECT_EQ(OperationLines("91", "0600", "0500"), Lines({{1, "OI unknown"}, {1, "05 Null(000):"}}));
  // An arc of two octets, and an unfinished last arc, which is dropped.
  EXPECT_EQ(OperationLines("91", "06052b0c098100"),
            Lines({{1, "OI (1)(3)(12)(9)(128)"}, {1, "Protocol Type ECMA QSIG"}, {1, "OP (128)"}}));
  EXPECT_EQ(OperationLines("91", "06052b0c090081"),
            Lines({{1, "OI (1)(3)(12)(9)(0)"}, {1, "Protocol Type ECMA QSIG"}, {1, "OP QSIGcallingName (0)"}}));
  // Dropping the unfinished arc leaves only the prefix 1 3 12 9 with no arc for the operation, so
  // the identifier is unknown. In the case before, the complete arc 00 was still there to serve as
  // the operation.
  EXPECT_EQ(OperationLines("91", "06042b0c0981", "0500"),
            Lines({{1, "OI (1)(3)(12)(9)"}, {1, "OI unknown"}, {1, "05 Null(000):"}}));
}

TEST(OperationValue, ObjectIdentifierLineStopsAt79Characters) {
  // Two-digit arcs at depth 1: 31 characters of indent, "OI (1)(10)", then
  // nine parts of four characters make 77; the tenth would pass 79.
  std::vector<uint32_t> arcs{1, 10};
  for (uint32_t a = 11; a < 49; ++a) arcs.push_back(a);
  std::string line = Line(1, "OI (1)(10)(11)(12)(13)(14)(15)(16)(17)(18)(19)");
  // The size includes the leading newline, and so does the limit of 79.
  EXPECT_EQ(line.size(), 77u);
  EXPECT_EQ(OperationLines("91", OidElement(arcs), "0500"), line + Lines({{1, "OI unknown"}, {1, "05 Null(000):"}}));
  // A part that ends the line exactly at 79 characters is still shown.
  arcs = {1, 10, 11, 12, 13, 14, 15, 16, 17, 18, 1234, 20};
  // Up to "(18)" the line has 73 characters, and "(1234)" brings it to exactly 79. The last arc,
  // 20, no longer fits and is missing from the expected line.
  line = Line(1, "OI (1)(10)(11)(12)(13)(14)(15)(16)(17)(18)(1234)");
  EXPECT_EQ(line.size(), 79u);
  EXPECT_EQ(OperationLines("91", OidElement(arcs), "0500"), line + Lines({{1, "OI unknown"}, {1, "05 Null(000):"}}));
}

TEST(OperationCatalogue, NamedAndUnnamedValues) {
  // There are three outcomes: a proper name, the number itself as text for an unnamed value inside
  // a range, and nullptr outside the ranges. Catalogue 4 has several separate ranges, so both
  // sides of their edges are tested: 25 has a name, 26 and 99 have none, and 100 gives "100". A
  // change to a range has to be matched by the cases at its edges.
  struct {
    uint32_t catalogue;
    uint32_t value;
    const char* name;  // nullptr: no name
  } cases[] = {
      {0, 0, "QSIGcallingName"}, {0, 24, "reserved"}, {0, 91, "QSIGpumDe-reg"},
      {0, 106, "QSIGcallIdentificationUpdate"}, {0, 107, nullptr},
      {1, 0, "0"}, {1, 1, "ETSIuserUserService"}, {1, 16, "16"}, {1, 46, "ETSIpartyDISC"}, {1, 47, nullptr},
      {2, 0, "0"}, {2, 1, "ETSImWIActivate"}, {2, 3, "ETSImWIIndicate"}, {2, 4, nullptr},
      {3, 0, "0"}, {3, 1, nullptr},
      {4, 0, "0"}, {4, 25, "ALCATELminimes"}, {4, 26, nullptr}, {4, 99, nullptr}, {4, 100, "100"},
      {4, 112, "ALCATELchargingInfo"}, {4, 120, "120"}, {4, 121, nullptr}, {4, 7019, nullptr}, {4, 7020, "7020"},
      {4, 7042, "ALCATELvmsNotify"}, {4, 7049, "7049"}, {4, 7059, nullptr}, {4, 7060, "7060"},
      {4, 7069, "ALCATELdivertionLegInfoCSTA"}, {4, 7070, nullptr},
      {5, 0, "0"}, {5, 11, "ETSIcCBSStopAlerting"}, {5, 12, nullptr},
      {6, 2, "2"}, {6, 10, "USSetCallTag"}, {6, 11, nullptr},
      {7, 14, "UnassingedDN"}, {7, 17, "MSRIDdidnotmatchuserprofile"}, {7, 18, nullptr}, {7, 100, "100"},
      {7, 105, "Parameternotsupported"}, {7, 106, nullptr},
      {8, 0, "0"}, {8, 1, "TransferredCallClearing"}, {8, 2, nullptr},
      {9, 1, "1"}, {9, 3, "Transfers3"}, {9, 4, nullptr},
      {10, 4, nullptr},
      {11, 0, "0"}, {11, 6, "ETSIectLoopTest"}, {11, 7, nullptr},
      {12, 1, "ETSIcCNRRequest"}, {12, 3, nullptr},
      {13, 5, nullptr}, {14, 0, nullptr},
  };
  for (const auto& c : cases) {
    // Declared inside the loop next to name, so the buffer handed to OperationName is still alive
    // when the name is compared. Eight characters leave room for the longest numeric names here,
    // which have four digits.
    char digits[8];
    const char* name = OperationName(MakeOperationCode(c.catalogue, c.value), digits);
    // Proper names are compared by their characters, not by pointer; the nullptr cases need their
    // own check, since they expect no string at all.
    if (c.name)
      EXPECT_STREQ(name, c.name) << c.catalogue << "/" << c.value;
    else
      EXPECT_EQ(name, nullptr) << c.catalogue << "/" << c.value;
  }
}

}  // namespace
