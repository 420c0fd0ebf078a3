// vorn-decode -V on CAPI 2.0 records: one or two messages of every family,
// laid out as CAPI 2.0 defines them, each with the
// parameter lines it must give (nested structs, a struct with the three-byte
// length, Info and Reason texts with the network's cause, a message cut
// short, an unknown command).
#include <gtest/gtest.h>

#include <sstream>

#include "support/decode_test_support.h"

using namespace decodetest;

namespace {

// A CAPI 2.0 GET record: total length, application 1, command, subcommand,
// message number 5, the address and the parameters.
Bytes Capi(uint8_t command, uint8_t sub, uint32_t address, const Bytes& parameters) {
  // The 12 fixed bytes are total length (2), application (2), command (1), subcommand (1), message
  // number (2) and address (4), so the two parameter bytes "91 34" give a total length of 14. The
  // length is derived from the bytes actually passed, so a row that is cut short still carries a
  // true total length; only its parameters end too early.
  uint32_t lc = 12 + static_cast<uint32_t>(parameters.size());
  return Entry(kRecordCapi20Get, 0, U16(lc) + U16(1) + U8(command) + U8(sub) + U16(5) + U32(address) + parameters);
}

// The field lines of one record, blanks trimmed, each ended by '|', without
// the record's own two lines, its frame number and the header's five fields.
std::string ParameterLines(const std::string& record) {
  std::istringstream in(record);
  std::string line, result;
  int n = 0;
  while (std::getline(in, line)) {
    if (n++ < 8) continue;
    result += line.substr(line.find_first_not_of(' ')) + "|";
  }
  return result;
}

// One message and the text expected for it. A row holds only what differs between messages; Capi
// supplies the rest of the record.
struct CapiCase {
  // Printed when the row's comparison fails, as the loop index alone would not tell which message
  // is meant.
  const char* what;
  // Go into the record as two separate bytes, command first; 0x04 with 0x82 is printed as
  // DISCONNECT IND.
  uint8_t command, sub;
  // Stored low byte first and split by the decoder into four lines: 0x010181 gives controller 1
  // from the low seven bits, external equipment Yes from bit 7, PLCI 0x01 from the second byte and
  // NCCI 0x0001 from the upper half.
  uint32_t address;
  // Hex text of what follows the address. An empty string is a valid row: RESET_B3_RESP has no
  // parameters and expects the four address lines alone.
  const char* parameters;
  // Must match the result of ParameterLines exactly, including the '|' after the last line.
  const char* lines;
};

const char* const kPlci1 = "Controller: 1|External equipment: No|PLCI: 0x01|NCCI: 0x0000|";

const CapiCase kCases[] = {
    {"CONNECT_REQ: numbers, B protocol with a three-byte struct length, BC, additional info", 0x02, 0x80, 0x01,
     "10 00 04 80 31 32 33 06 01 80 34 39 33 30 00 00 0d 00 00 01 00 00 00 ff 02 00 01 02 00 00 03 80 90 a3 00 00 "
     "07 00 02 2a 31 00 00 00",
     "Controller: 1|External equipment: No|PLCI: 0x00|NCCI: 0x0000|CIP value: Telephony (16)|Called party number:"
     "|Type of number and numbering plan: 0x80|Digits: 123|Calling party number:"
     "|Type of number and numbering plan: 0x01|Presentation and screening: 0x80|Digits: 4930"
     "|Called party subaddress: (empty)|Calling party subaddress: (empty)|B protocol:"
     "|B1 protocol: 64 kbit/s with HDLC framing (0)|B2 protocol: Transparent (1)|B3 protocol: Transparent (0)"
     "|B1 configuration: 01 02|B2 configuration: (empty)|B3 configuration: (empty)|BC:"
     "|Coding standard: ITU-T standardized coding (0x00)|Information transfer capability: Speech (0x00)"
     "|Transfer mode: Circuit mode (0x00)|Information transfer rate: 64 kbit/s (0x10)"
     "|Layer identification: Layer 1 identifier (0x01)|User information layer 1 protocol: Recommendation G.711 A-law (0x03)|LLC: (empty)|HLC: (empty)"
     "|Additional info:|B channel information: (empty)|Keypad facility: *1|User user data: (empty)"
     "|Facility data array: (empty)|Sending complete: (empty)|"},
    {"CONNECT_IND: CIP, called and calling numbers, HLC", 0x02, 0x82, 0x0101,
     "11 00 03 81 32 31 04 21 83 35 35 00 00 00 00 02 91 84 00 00",
     "Controller: 1|External equipment: No|PLCI: 0x01|NCCI: 0x0000|CIP value: Group 2/3 facsimile (17)"
     "|Called party number:|Type of number and numbering plan: 0x81|Digits: 21|Calling party number:"
     "|Type of number and numbering plan: 0x21|Presentation and screening: 0x83|Digits: 55"
     "|Called party subaddress: (empty)|Calling party subaddress: (empty)|BC: (empty)|LLC: (empty)|HLC:"
     "|Coding standard: ITU-T standardized coding (0x00)|Interpretation: First high layer characteristics (0x04)"
     "|Presentation method of protocol profile: High layer protocol profile (0x01)"
     "|High layer characteristics identification: Facsimile Group 2/3 (0x04)|Additional info: (empty)"
     "|Second calling party number: (empty)|"},
    {"CONNECT_RESP: reject", 0x02, 0x83, 0x0101, "03 00 00 00 00 00 00",
     "Controller: 1|External equipment: No|PLCI: 0x01|NCCI: 0x0000|Reject: Reject call, user busy (3)"
     "|B protocol: (empty)|Connected number: (empty)|Connected subaddress: (empty)|LLC: (empty)"
     "|Additional info: (empty)|"},
    {"CONNECT_ACTIVE_IND: connected number", 0x03, 0x82, 0x0101, "03 01 80 37 00 00",
     "Controller: 1|External equipment: No|PLCI: 0x01|NCCI: 0x0000|Connected number:"
     "|Type of number and numbering plan: 0x01|Presentation and screening: 0x80|Digits: 7"
     "|Connected subaddress: (empty)|LLC: (empty)|"},
    {"DISCONNECT_IND: the network's cause", 0x04, 0x82, 0x0101, "91 34",
     "Controller: 1|External equipment: No|PLCI: 0x01|NCCI: 0x0000"
     "|Reason: Disconnected by the network (0x3491)|Network cause: User busy (17)|"},
    {"DISCONNECT_CONF: info", 0x04, 0x81, 0x0101, "00 00",
     "Controller: 1|External equipment: No|PLCI: 0x01|NCCI: 0x0000|Info: Request accepted (0x0000)|"},
    {"ALERT_CONF: an error", 0x01, 0x81, 0x0101, "02 20",
     "Controller: 1|External equipment: No|PLCI: 0x01|NCCI: 0x0000|Info: Illegal Controller / PLCI / NCCI (0x2002)|"},
    {"INFO_IND: an element with its fields", 0x08, 0x82, 0x0101, "70 00 04 81 31 32 33",
     "Controller: 1|External equipment: No|PLCI: 0x01|NCCI: 0x0000|Info number: Called Party Number (0x0070)"
     "|Info element: 81 31 32 33|Type of number: Unknown (0x00)|Numbering plan: E.164 ISDN/telephony numbering (0x01)"
     "|Digits: 123|"},
    {"INFO_IND: a message type", 0x08, 0x82, 0x0101, "01 80 00",
     "Controller: 1|External equipment: No|PLCI: 0x01|NCCI: 0x0000|Info number: 0x8001|Info element: (empty)|"},
    {"INFO_IND: charge units (bit 14: supplementary information, no element)", 0x08, 0x82, 0x0101,
     "00 40 04 0c 00 00 00",
     "Controller: 1|External equipment: No|PLCI: 0x01|NCCI: 0x0000"
     "|Info number: Charge information: total charge in charge units (0x4000)|Info element: 0c 00 00 00"
     "|Charge units: 12|"},
    {"CONNECT_IND without the second calling party number: absent, not truncated", 0x02, 0x82, 0x0101,
     "10 00 00 00 00 00 00 00 00 00",
     "Controller: 1|External equipment: No|PLCI: 0x01|NCCI: 0x0000|CIP value: Telephony (16)"
     "|Called party number: (empty)|Calling party number: (empty)|Called party subaddress: (empty)"
     "|Calling party subaddress: (empty)|BC: (empty)|LLC: (empty)|HLC: (empty)|Additional info: (empty)|"},
    {"LISTEN_REQ: masks", 0x05, 0x80, 0x01, "ff 03 00 00 12 00 01 00 00 00 00 00 00 00",
     "Controller: 1|External equipment: No|PLCI: 0x00|NCCI: 0x0000|Info mask: 0x000003ff|CIP mask: 0x00010012"
     "|CIP mask 2: 0x00000000|Calling party number: (empty)|Calling party subaddress: (empty)|"},
    {"FACILITY_REQ: selector and parameter", 0x80, 0x80, 0x0101, "01 00 03 01 02 03",
     "Controller: 1|External equipment: No|PLCI: 0x01|NCCI: 0x0000|Facility selector: DTMF (1)"
     "|Facility parameter: 01 02 03|"},
    {"SELECT_B_PROTOCOL_REQ", 0x41, 0x80, 0x0101, "06 04 00 04 00 04 00",
     "Controller: 1|External equipment: No|PLCI: 0x01|NCCI: 0x0000|B protocol:"
     "|B1 protocol: T.30 modem for Group 3 fax (4)|B2 protocol: T.30 for Group 3 fax (4)"
     "|B3 protocol: T.30 for Group 3 fax (4)|"},
    {"CONNECT_B3_IND", 0x82, 0x82, 0x010101, "00",
     "Controller: 1|External equipment: No|PLCI: 0x01|NCCI: 0x0001|NCPI: (empty)|"},
    {"CONNECT_B3_ACTIVE_IND with NCPI", 0x83, 0x82, 0x010101, "02 aa bb",
     "Controller: 1|External equipment: No|PLCI: 0x01|NCCI: 0x0001|NCPI: aa bb|"},
    {"DISCONNECT_B3_IND: a fax reason", 0x84, 0x82, 0x010101, "12 33 00",
     "Controller: 1|External equipment: No|PLCI: 0x01|NCCI: 0x0001"
     "|Reason B3: Connecting not successful (training error) (0x3312)|NCPI: (empty)|"},
    {"DATA_B3_REQ", 0x86, 0x80, 0x010101, "00 10 20 30 08 00 07 00 00 00",
     "Controller: 1|External equipment: No|PLCI: 0x01|NCCI: 0x0001|Data: 0x30201000|Data length: 8"
     "|Data handle: 7|Flags: 0x0000|"},
    {"DATA_B3_CONF", 0x86, 0x81, 0x010101, "07 00 00 00",
     "Controller: 1|External equipment: No|PLCI: 0x01|NCCI: 0x0001|Data handle: 7|Info: Request accepted (0x0000)|"},
    {"RESET_B3_RESP", 0x87, 0x83, 0x010181,
     "", "Controller: 1|External equipment: Yes|PLCI: 0x01|NCCI: 0x0001|"},
    {"DATA_B3_IND cut short", 0x86, 0x82, 0x010101, "34 12 00 00 05",
     "Controller: 1|External equipment: No|PLCI: 0x01|NCCI: 0x0001|Data: 0x00001234|[truncated]|"},
    {"a struct longer than the message", 0x84, 0x80, 0x010101, "05 01 02",
     "Controller: 1|External equipment: No|PLCI: 0x01|NCCI: 0x0001|[truncated]|"},
    {"unknown command: the address only", 0x99, 0x82, 0x0101, "01 02",
     "Controller: 1|External equipment: No|PLCI: 0x01|NCCI: 0x0000|"},
};

}  // namespace

// All rows go into one capture and one run, in table order, so record i belongs to row i.
TEST(CapiFields, OneRecordPerMessageForm) {
  std::vector<Bytes> entries;
  for (const CapiCase& c : kCases) entries.push_back(Capi(c.command, c.sub, c.address, Hex(c.parameters)));
  // If vorn-decode fails, DecodeText returns its exit code and error text instead of records; the
  // count below then does not match, and the test stops there.
  std::vector<std::string> records = SplitRecords(DecodeText(entries, {"-V"}));
  // Has to be an ASSERT: with more records than rows the loop would read past the end of kCases,
  // and with fewer the pairs would no longer be certain.
  ASSERT_EQ(records.size(), std::size(kCases));
  for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(ParameterLines(records[i]), kCases[i].lines) << kCases[i].what;
}

// The header's fields stand under the parameters' hex line, two blanks deeper,
// the parts of a parameter two blanks deeper still.
TEST(CapiFields, HeaderAndIndents) {
  std::string text = DecodeText({Capi(0x04, 0x82, 0x0101, Hex("91 34"))}, {"-V"});
  std::string k48(48, ' ');
  EXPECT_EQ(text, Line("CAPI20_GET(014) APPL 0001 0005:00000101 DISCONNECT IND\n" + std::string(23, ' ') +
                       "Frame Number: 1\n" + std::string(46, ' ') + " 91 34\n" +
                       k48 + "Total length: 14\n" + k48 + "Application: 1\n" + k48 + "Command: DISCONNECT (0x04)\n" +
                       k48 + "Subcommand: IND (0x82)\n" + k48 + "Message number: 5\n" + k48 + "Controller: 1\n" + k48 +
                       "External equipment: No\n" + k48 + "PLCI: 0x01\n" + k48 + "NCCI: 0x0000\n" + k48 +
                       "Reason: Disconnected by the network (0x3491)\n" + k48 + "  Network cause: User busy (17)"));
}

// Every message of CAPI 2.0 Part I with its parameters in the order the
// standard lists them, each parameter of its CAPI type: w a word, d a
// dword, s a struct (given empty). The message with all its parameters
// gives exactly their lines; one byte short, the last parameter is missing
// and "[truncated]" says so where a word is cut (an empty struct left out is
// a parameter the message does not carry); the struct length 0xFF reads a word of length.
TEST(CapiFields, EveryMessageWithTheParametersOfCapi20) {
  struct Row {
    uint8_t command, sub;
    std::vector<std::pair<char, const char*>> parameters;  // type, name
  };
  auto s = [](const char* n) { return std::pair<char, const char*>{'s', n}; };
  auto w = [](const char* n) { return std::pair<char, const char*>{'w', n}; };
  auto d = [](const char* n) { return std::pair<char, const char*>{'d', n}; };
  const std::vector<Row> rows = {
      {0x01, 0x80, {s("Additional info")}},
      {0x01, 0x81, {w("Info")}},
      {0x02, 0x80, {w("CIP value"), s("Called party number"), s("Calling party number"), s("Called party subaddress"),
                    s("Calling party subaddress"), s("B protocol"), s("BC"), s("LLC"), s("HLC"), s("Additional info")}},
      {0x02, 0x81, {w("Info")}},
      {0x02, 0x82, {w("CIP value"), s("Called party number"), s("Calling party number"), s("Called party subaddress"),
                    s("Calling party subaddress"), s("BC"), s("LLC"), s("HLC"), s("Additional info"),
                    s("Second calling party number")}},
      {0x02, 0x83, {w("Reject"), s("B protocol"), s("Connected number"), s("Connected subaddress"), s("LLC"),
                    s("Additional info")}},
      {0x03, 0x82, {s("Connected number"), s("Connected subaddress"), s("LLC")}},
      {0x03, 0x83, {}},
      {0x04, 0x80, {s("Additional info")}},
      {0x04, 0x81, {w("Info")}},
      {0x04, 0x82, {w("Reason")}},
      {0x04, 0x83, {}},
      {0x05, 0x80, {d("Info mask"), d("CIP mask"), d("CIP mask 2"), s("Calling party number"),
                    s("Calling party subaddress")}},
      {0x05, 0x81, {w("Info")}},
      {0x08, 0x80, {s("Called party number"), s("Additional info")}},
      {0x08, 0x81, {w("Info")}},
      {0x08, 0x82, {w("Info number"), s("Info element")}},
      {0x08, 0x83, {}},
      {0x80, 0x80, {w("Facility selector"), s("Facility parameter")}},
      {0x80, 0x81, {w("Info"), w("Facility selector"), s("Facility parameter")}},
      {0x80, 0x82, {w("Facility selector"), s("Facility parameter")}},
      {0x80, 0x83, {w("Facility selector"), s("Facility parameter")}},
      {0x41, 0x80, {s("B protocol")}},
      {0x41, 0x81, {w("Info")}},
      {0x82, 0x80, {s("NCPI")}},
      {0x82, 0x81, {w("Info")}},
      {0x82, 0x82, {s("NCPI")}},
      {0x82, 0x83, {w("Reject"), s("NCPI")}},
      {0x83, 0x82, {s("NCPI")}},
      {0x83, 0x83, {}},
      {0x84, 0x80, {s("NCPI")}},
      {0x84, 0x81, {w("Info")}},
      {0x84, 0x82, {w("Reason B3"), s("NCPI")}},
      {0x84, 0x83, {}},
      {0x86, 0x80, {d("Data"), w("Data length"), w("Data handle"), w("Flags")}},
      {0x86, 0x81, {w("Data handle"), w("Info")}},
      {0x86, 0x82, {d("Data"), w("Data length"), w("Data handle"), w("Flags")}},
      {0x86, 0x83, {w("Data handle")}},
      {0x87, 0x80, {s("NCPI")}},
      {0x87, 0x81, {w("Info")}},
      {0x87, 0x82, {s("NCPI")}},
      {0x87, 0x83, {}},
  };
  // The labels of a record's lines below the address, at the parameters' depth.
  auto labels = [](const std::string& lines) {
    std::string out;
    size_t at = 0;
    for (int skip = 0; skip < 4; ++skip) at = lines.find('|', at) + 1;  // controller, external, PLCI, NCCI
    for (size_t end; (end = lines.find('|', at)) != std::string::npos; at = end + 1) {
      std::string line = lines.substr(at, end - at);
      out += line.substr(0, line.find(':')) + "|";
    }
    return out;
  };
  std::vector<Bytes> entries;
  std::vector<std::string> whole, cut;
  for (const Row& row : rows) {
    Bytes parameters;
    std::string names;
    for (const auto& [type, name] : row.parameters) {
      parameters += type == 'w' ? U16(0x0101) : type == 'd' ? U32(0x01010101) : U8(0);
      names += std::string(name) + "|";
    }
    whole.push_back(names);
    entries.push_back(Capi(row.command, row.sub, 0x01, parameters));
    if (!row.parameters.empty()) {
      // Without its last octet: a word cut in half is truncated; an empty
      // struct left out is a parameter the message does not carry.
      size_t last = names.rfind('|', names.size() - 2);
      bool leftOut = row.parameters.back().first == 's';
      cut.push_back((last == std::string::npos ? "" : names.substr(0, last + 1)) + (leftOut ? "" : "[truncated]|"));
      entries.push_back(Capi(row.command, row.sub, 0x01, parameters.substr(0, parameters.size() - 1)));
    } else {
      cut.push_back("");
    }
  }
  ASSERT_EQ(rows.size(), 42u);  // every message of Part I but MANUFACTURER
  std::vector<std::string> records = SplitRecords(DecodeText(entries, {"-V"}));
  size_t at = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("command " + std::to_string(rows[i].command) + " subcommand " + std::to_string(rows[i].sub));
    ASSERT_LT(at, records.size());
    std::string got = labels(ParameterLines(records[at++]));
    // Nested parts (a struct's own fields) stand deeper: only the
    // parameters' own lines count, and an empty struct has none.
    EXPECT_EQ(got, whole[i]);
    if (rows[i].parameters.empty()) continue;
    ASSERT_LT(at, records.size());
    EXPECT_EQ(labels(ParameterLines(records[at++])), cut[i]);
  }
  // A struct of 0xFF and a word of length: 0x0002 bytes, then the next parameter.
  std::string lines = ParameterLines(
      SplitRecords(DecodeText({Capi(0x84, 0x82, 0x01, Hex("00 00") + Hex("ff 02 00 aa bb"))}, {"-V"}))[0]);
  EXPECT_NE(lines.find("NCPI: aa bb|"), std::string::npos) << lines;
  std::string short1 = ParameterLines(
      SplitRecords(DecodeText({Capi(0x84, 0x82, 0x01, Hex("00 00") + Hex("ff 02 00 aa"))}, {"-V"}))[0]);
  EXPECT_NE(short1.find("[truncated]|"), std::string::npos) << short1;
}

// The rules inside the structs: a calling or connected number carries the
// octet of presentation and screening only when bit 7 of its first octet
// is clear, a called number never; each nested struct and word one byte
// short; a long struct length whose word is cut.
TEST(CapiFields, NumberArmsAndNestedStructsAtTheirEnds) {
  struct {
    const char* what;
    uint8_t command, sub;
    const char* parameters;
    const char* contains;  // '|'-separated lines, blanks trimmed, in order
  } cases[] = {
      {"calling number, bit 7 clear: presentation follows", 0x05, 0x80, "00 00 00 00 00 00 00 00 00 00 00 00 03 01 80 31 00",
       "Calling party number:|Type of number and numbering plan: 0x01|Presentation and screening: 0x80|Digits: 1|"},
      {"calling number, bit 7 set: digits at once", 0x05, 0x80, "00 00 00 00 00 00 00 00 00 00 00 00 03 81 80 31 00",
       "Calling party number:|Type of number and numbering plan: 0x81|Digits: " "\x80" "1|"},
      {"calling number without its presentation octet", 0x05, 0x80, "00 00 00 00 00 00 00 00 00 00 00 00 01 01 00",
       "Type of number and numbering plan: 0x01|[truncated]|"},
      {"called number, bit 7 clear: no presentation", 0x08, 0x80, "03 01 80 31 00",
       "Called party number:|Type of number and numbering plan: 0x01|Digits: " "\x80" "1|"},
      {"B protocol one byte short of its three words", 0x41, 0x80, "05 00 00 01 00 00",
       "B protocol:|B1 protocol: 64 kbit/s with HDLC framing (0)|B2 protocol: Transparent (1)|[truncated]|"},
      {"B protocol, a configuration one byte short", 0x41, 0x80, "08 00 00 01 00 00 00 02 aa",
       "B3 protocol: Transparent (0)|[truncated]|"},
      {"B protocol, a configuration to its end", 0x41, 0x80, "09 00 00 01 00 00 00 02 aa bb",
       "B3 protocol: Transparent (0)|B1 configuration: aa bb|"},
      {"additional info, a part one byte short", 0x01, 0x80, "03 00 02 2a", "Additional info:|B channel information: (empty)|[truncated]|"},
      {"long struct length, its word cut", 0x82, 0x80, "ff 02", "[truncated]|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string lines = ParameterLines(SplitRecords(DecodeText({Capi(c.command, c.sub, 0x01, Hex(c.parameters))}, {"-V"}))[0]);
    EXPECT_NE(lines.find(c.contains), std::string::npos) << lines;
  }
}
