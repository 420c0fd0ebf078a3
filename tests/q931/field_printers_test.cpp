// Every element field printer at the length its fields need: one octet
// short shows "[truncated]" after what is there, the full length does not.
#include <gtest/gtest.h>

#include <string>

#include "common/field_out.h"
#include "q931/element_fields.h"
#include "support/hex_bytes.h"

namespace {

std::string Fields(ElementFieldPrinter printer, const char* contents) {
  static TextOut text;  // large: kept off the stack
  text.file = nullptr;
  TextClear(text);
  std::vector<uint8_t> bytes = HexToBytes(contents);
  ElementContents e;
  e.discriminator = 0x08;
  e.contents = MakeByteView(bytes.data(), static_cast<uint32_t>(bytes.size()));
  FieldOut out{kFieldsLines, &text, 0};
  printer(out, e);
  return std::string(text.buffer, text.length);
}

}  // namespace

TEST(FieldPrinters, TruncatedOnlyWhenAFieldsOctetIsMissing) {
  struct {
    const char* what;
    ElementFieldPrinter printer;
    const char* full;   // the shortest contents with every field of the form
    const char* cut;    // one octet less
  } cases[] = {
      {"bearer capability", BearerCapabilityFields, "80 90", "80"},
      {"bearer capability, octet 5a", BearerCapabilityFields, "88 90 21 88", "88 90 21"},
      {"bearer capability, multirate", BearerCapabilityFields, "88 18 82", "88 18"},
      {"low layer compatibility, octet 3a", LowLayerCompatibilityFields, "08 c0 90", "08 c0"},
      {"high layer compatibility", HighLayerCompatibilityFields, "91 81", "91"},
      {"high layer compatibility, extended", HighLayerCompatibilityFields, "91 5e 81", "91 5e"},
      {"channel, primary rate", ChannelIdFields, "a9 83 81", "a9 83"},
      {"channel, basic rate", ChannelIdFields, "89", ""},
      {"cause", CauseFields, "80 90", "80"},
      {"cause with recommendation", CauseFields, "00 80 90", "00 80"},
      {"called number", CalledNumberFields, "81", ""},
      {"calling number without digits", CallingNumberFields, "01 81", "01"},
      {"subaddress", SubaddressFields, "80", ""},
      {"progress indicator", ProgressFields, "80 88", "80"},
      {"notification indicator", NotifyFields, "80", ""},
      {"call state", CallStateFields, "0a", ""},
      {"restart indicator", RestartFields, "87", ""},
      {"signal", SignalFields, "01", ""},
      {"user-user", UserUserFields, "04", ""},
      {"date/time without seconds", DateTimeFields, "18 01 05 0c 1e", "18 01 05 0c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string full = Fields(c.printer, c.full), cut = Fields(c.printer, c.cut);
    EXPECT_EQ(full.find("[truncated]"), std::string::npos) << full;
    EXPECT_NE(cut.find("\n[truncated]"), std::string::npos) << cut;
    // What the cut element has is shown before the mark: its lines are the
    // full element's first lines
    // (The date/time's first line shows all its octets.)
    std::string before = cut.substr(0, cut.find("\n[truncated]"));
    if (c.printer != DateTimeFields)
      EXPECT_EQ(full.compare(0, before.size(), before), 0) << "cut:\n" << cut << "\nfull:\n" << full;
  }
}

// Rules of the bearer and high-layer fields with two arms, each with an
// input only its arm reads right: octet 5b in the V.110 layout or another
// one (octet 5c read at its place either way), octets 6a and 6b skipped
// before the layer-3 octet, the high layer's ITU-T coding or another.
TEST(FieldPrinters, BearerAndHighLayerArms) {
  struct {
    const char* what;
    ElementFieldPrinter printer;
    const char* contents;
    const char* has;      // a line the decode must show
    const char* hasNot;   // one it must not
  } cases[] = {
      {"V.110: octet 5b has the intermediate rate", BearerCapabilityFields, "88 90 21 08 58 bb",
       "\nIntermediate rate: 16 kbit/s (0x02)", "\n[truncated]"},
      {"V.110: octet 5c after it", BearerCapabilityFields, "88 90 21 08 58 bb", "\nStop bits: 1 bit (0x01)", nullptr},
      {"V.120: octet 5b is no V.110 octet", BearerCapabilityFields, "88 90 28 08 58 bb", "\nStop bits: 1 bit (0x01)",
       "\nIntermediate rate"},
      {"layer 2 with octets 6a and 6b, then layer 3", BearerCapabilityFields, "88 90 42 05 85 e2",
       "\nUser information layer 3 protocol: Q.931/I.451 (0x02)", "\nData"},
      {"layer 2 without extension, then layer 3", BearerCapabilityFields, "88 90 c2 e2",
       "\nUser information layer 3 protocol: Q.931/I.451 (0x02)", "\nData"},
      {"high layer, ITU-T coding", HighLayerCompatibilityFields, "91 81",
       "\nHigh layer characteristics identification: Telephony (0x01)", "\nData"},
      {"high layer, national coding", HighLayerCompatibilityFields, "d1 81", "\nData: 81",
       "\nHigh layer characteristics"},
      {"bearer capability, national coding", BearerCapabilityFields, "c8 90", "\nData: 90",
       "\nInformation transfer capability"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string lines = Fields(c.printer, c.contents);
    EXPECT_NE(lines.find(c.has), std::string::npos) << lines;
    if (c.hasNot) EXPECT_EQ(lines.find(c.hasNot), std::string::npos) << lines;
  }
}

// The cause's diagnostics take the form its value gives: a timer's number,
// element identifiers, a message type, attributes up to the one with bit 7
// set, plain octets otherwise. Each form with a value of its own and one of
// another form's next to it.
TEST(FieldPrinters, CauseDiagnosticsByCauseValue) {
  struct {
    const char* contents;
    const char* has;
  } cases[] = {
      {"80 e6 33 30 33", "\nTimer: 303"},                           // 102: recovery on timer expiry
      {"80 e0 18", "\nInformation element: Channel Id (0x18)"},    // 96: mandatory element missing
      {"80 e3 18", "\nInformation element: Channel Id (0x18)"},    // 99: element not implemented
      {"80 e4 18", "\nInformation element: Channel Id (0x18)"},    // 100: invalid element contents
      {"80 e1 7b", "\nMessage type: 0x7b"},                        // 97: message type not implemented
      {"80 e5 7b", "\nMessage type: 0x7b"},                        // 101: message not compatible with the state
      {"80 b9 01 82 03", "\nAttribute: Information transfer mode (2)"},  // 57: up to the octet with bit 7
      {"80 e7 18", "\nDiagnostics: 18"},                           // 103: plain octets
      {"80 90 18", "\nDiagnostics: 18"},                           // 16
  };
  for (const auto& c : cases) {
    std::string lines = Fields(CauseFields, c.contents);
    EXPECT_NE(lines.find(c.has), std::string::npos) << c.contents << "\n" << lines;
  }
  // The attribute with bit 7 set ends the list.
  std::string attributes = Fields(CauseFields, "80 b9 01 82 03");
  EXPECT_EQ(attributes.find("Attribute: Information transfer rate (3)"), std::string::npos) << attributes;
}
