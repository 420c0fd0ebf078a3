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
