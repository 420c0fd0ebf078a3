// Every row of the tables that turn codes into names, and their fallbacks:
// each lookup over its whole code range, compared with the listing in
// tests/data/name_tables.txt. A code without a name shows the lookup's
// fallback, so a row that goes missing, moves or changes its text shows as a
// changed line. After a deliberate change of a table, run the test with
// VORN_UPDATE_NAME_TABLES=1 to write the listing anew, and review its diff.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "adapter/adapter_selection.h"
#include "common/text_out.h"
#include "decode/interface_names.h"
#include "facility/argument_decoders.h"
#include "facility/facility_text.h"
#include "q931/cause_texts.h"
#include "support/run_process.h"

namespace {

const std::string kListing = std::string(VORN_TESTDATA_DIR) + "/name_tables.txt";

std::string Hex(uint32_t code) {
  char text[8];
  std::snprintf(text, sizeof text, "%02x", code);
  return text;
}

// One line per run of codes with the same name: "<table> <code> <name>" or
// "<table> <first>-<last> <name>", "-" where there is none.
void ListRuns(std::string& out, const char* table, const std::vector<std::string>& names) {
  for (uint32_t first = 0; first < names.size();) {
    uint32_t last = first;
    while (last + 1 < names.size() && names[last + 1] == names[first]) ++last;
    out += std::string(table) + " " + Hex(first) + (last > first ? "-" + Hex(last) : "") + " " + names[first] + "\n";
    first = last + 1;
  }
}

void ListNames(std::string& out, const char* table, const char* (*name)(uint32_t), uint32_t end) {
  std::vector<std::string> names;
  for (uint32_t code = 0; code < end; ++code) {
    const char* text = name(code);
    names.push_back(text ? text : "-");
  }
  ListRuns(out, table, names);
}

template <typename Format>
void ListFormatted(std::string& out, const char* table, Format format, uint32_t end) {
  std::vector<std::string> names;
  for (uint32_t code = 0; code < end; ++code) {
    TextLine line;
    format(code, line);
    // The code's own digits in the text stand as <code>, so that the
    // fallback of a run of codes is one line.
    std::string text(line.buffer, line.length);
    size_t at = text.find(Hex(code));
    if (at != std::string::npos) text.replace(at, 2, "<code>");
    names.push_back(text);
  }
  ListRuns(out, table, names);
}

std::string Listing() {
  std::string out;
  ListNames(out, "adapter-type", [](uint32_t c) { return AdapterTypeName(static_cast<uint8_t>(c)); }, 256);
  ListNames(out, "layer2", Layer2PrimitiveName, 256);
  ListNames(out, "network-layer", NetworkLayerName, 256);
  ListNames(out, "layer1-state", Layer1StateName, 256);
  ListNames(out, "entity-id", EntityIdName, 256);
  ListNames(out, "capi20-command", Capi20CommandName, 256);
  ListNames(out, "capi20-subcommand", Capi20SubcommandName, 256);
  ListNames(out, "capi11-command", Capi11CommandName, 256);
  ListNames(out, "capi11-subcommand", Capi11SubcommandName, 256);
  ListNames(out, "management-request", ManagementRequestName, 256);
  ListFormatted(out, "return-code", [](uint32_t c, TextBuilder& l) { FormatReturnCode(c, l); }, 256);
  ListFormatted(out, "signalling-req",
                [](uint32_t c, TextBuilder& l) { FormatSignallingPrimitive(c, l, PrimitiveDirection::kRequest); }, 256);
  ListFormatted(out, "signalling-ind",
                [](uint32_t c, TextBuilder& l) { FormatSignallingPrimitive(c, l, PrimitiveDirection::kIndication); },
                256);
  ListFormatted(out, "management-req",
                [](uint32_t c, TextBuilder& l) { FormatManagementPrimitive(c, l, PrimitiveDirection::kRequest); }, 256);
  ListFormatted(out, "management-ind",
                [](uint32_t c, TextBuilder& l) { FormatManagementPrimitive(c, l, PrimitiveDirection::kIndication); },
                256);
  ListNames(out, "q931-cause", [](uint32_t c) { return Q931CauseText(static_cast<uint8_t>(c)); }, 256);
  ListNames(out, "1tr6-cause", [](uint32_t c) { return Tr6CauseText(static_cast<uint8_t>(c)); }, 256);
  ListNames(out, "universal-tag", UniversalTagName, 64);
  ListNames(out, "multiplier", MultiplierName, 16);
  return out;
}

}  // namespace

TEST(NameTables, EveryCodeOfEveryTable) {
  std::string listing = Listing();
  if (std::getenv("VORN_UPDATE_NAME_TABLES")) WriteFileText(kListing, listing);
  std::string expected = ReadFileText(kListing);
  ASSERT_FALSE(expected.empty()) << kListing;
  // Line by line, so that a failure names the rows that changed.
  size_t at = 0, want = 0;
  int shown = 0;
  while ((at < listing.size() || want < expected.size()) && shown < 20) {
    size_t end = listing.find('\n', at), wantEnd = expected.find('\n', want);
    std::string line = listing.substr(at, end - at), wanted = expected.substr(want, wantEnd - want);
    if (line != wanted) {
      ADD_FAILURE() << "got      " << line << "\nexpected " << wanted;
      ++shown;
    }
    at = end == std::string::npos ? listing.size() : end + 1;
    want = wantEnd == std::string::npos ? expected.size() : wantEnd + 1;
  }
}
