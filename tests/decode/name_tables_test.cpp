// Every row of the tables that turn codes into names or texts, and their fallbacks:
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
#include "q931/q931_decoder.h"
#include "decode_test_support.h"
#include "support/run_process.h"

namespace {

const std::string kListing = std::string(VORN_TESTDATA_DIR) + "/name_tables.txt";

std::string CodeHex(uint32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "%02x", code);
  return text;
}

// One line per run of codes with the same name: "<table> <code> <name>" or
// "<table> <first>-<last> <name>", "-" where there is none.
// Trailing blanks (padding) are left out, so that no editor changes the file;
// an empty text shows as "".
void ListRuns(std::string& out, const char* table, std::vector<std::string> names) {
  for (std::string& name : names) {
    name.erase(name.find_last_not_of(' ') + 1);
    if (name.empty()) name = "\"\"";
  }
  for (uint32_t first = 0; first < names.size();) {
    uint32_t last = first;
    while (last + 1 < names.size() && names[last + 1] == names[first]) ++last;
    out += std::string(table) + " " + CodeHex(first) + (last > first ? "-" + CodeHex(last) : "") + " " + names[first] + "\n";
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
    size_t at = text.find(CodeHex(code));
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

// The texts of the tables that only records reach, through vorn-decode: the
// call states and their timers, the link causes and the SPID outcomes of event
// records, the exception codes of a register dump.
std::string RecordListing() {
  using namespace decodetest;
  auto event = [](uint16_t kind, const Bytes& bytes) {
    return Entry(kRecordEventPart, 0, U16(kind) + U16(static_cast<uint32_t>(bytes.size())) + bytes);
  };
  std::vector<std::pair<const char*, std::vector<std::vector<Bytes>>>> sweeps;
  std::vector<std::vector<Bytes>> states, causes, spids, exceptions;
  for (uint32_t code = 0; code < 256; ++code) {
    states.push_back({event(static_cast<uint16_t>(code << 8 | 0x01), Hex("00 ff"))});
    causes.push_back({event(0x0101, Hex("ff ff 00 00") + U8(code))});
    spids.push_back({event(static_cast<uint16_t>(code << 8 | 0x02), Hex("01") + "7")});
  }
  for (uint32_t code = 0; code < 32; ++code) {
    Bytes first = U32(0) + U32(code << 2) + Bytes(72, '\0'), second(80, '\0');
    exceptions.push_back({Entry(kRecordRegisterDump, 0, first), Entry(kRecordRegisterDump, 1, second)});
  }
  sweeps = {{"call-state", states}, {"link-cause", causes}, {"spid-outcome", spids}, {"exception", exceptions}};

  std::string out;
  for (const auto& [table, cases] : sweeps) {
    std::vector<Bytes> all;
    for (const std::vector<Bytes>& entries : cases) all.insert(all.end(), entries.begin(), entries.end());
    std::vector<std::string> records = SplitRecords(DecodeText(all));
    std::vector<std::string> names;
    size_t per = cases[0].size();
    for (size_t i = 0; i < cases.size(); ++i) {
      // The last record of the case, its prefix and line ends dropped, the
      // code's digits as <code>.
      std::string text = per * i + per - 1 < records.size() ? records[per * i + per - 1] : "(missing)";
      size_t dash = text.find(" - ");
      if (dash != std::string::npos) text = text.substr(dash + 3);
      for (size_t at; (at = text.find('\n')) != std::string::npos;) text.replace(at, 1, "|");
      // Of a register dump only the exception's line counts.
      size_t code = text.find("Code:");
      if (code != std::string::npos) text = text.substr(code, text.find('|', code) - code);
      const std::string digits = "(" + CodeHex(static_cast<uint32_t>(i)) + ")";
      for (size_t at; (at = text.find(digits)) != std::string::npos;) text.replace(at, digits.size(), "(<code>)");
      names.push_back(text);
    }
    ListRuns(out, table, names);
  }
  return out;
}

// The names of the information elements, for each discriminator with
// element tables and each codeset: a SETUP with one element of each
// identifier (after a locking shift for codesets 5 to 7), empty where it has
// a length.
std::string ElementListing() {
  static TextOut out;
  out.file = nullptr;
  std::string listing;
  struct Family {
    const char* table;
    uint8_t discriminator;
    uint8_t shift;  // 0: none
  } families[] = {{"q931-element-0", 0x08, 0},    {"q931-element-5", 0x08, 0x95}, {"q931-element-6", 0x08, 0x96},
                  {"q931-element-7", 0x08, 0x97}, {"1tr6-element-0", 0x41, 0},    {"1tr6-element-6", 0x41, 0x96}};
  for (const Family& f : families) {
    std::vector<std::string> names;
    for (uint32_t id = 0; id < 256; ++id) {
      std::vector<uint8_t> record = {0x10, 0, 0, 0, f.discriminator, 0x01, 0x81, 0x05};
      if (f.shift) record.push_back(f.shift);
      record.push_back(static_cast<uint8_t>(id));
      if (id < 0x80) record.push_back(0);
      TextClear(out);
      DecodeQ931Message(out, MakeByteView(record.data(), static_cast<uint32_t>(record.size())));
      std::string text(out.buffer, out.length);
      // The element's own line: the last one.
      size_t line = text.rfind('\n');
      text = line == std::string::npos ? "(none)" : text.substr(line + 1);
      size_t first = text.find_first_not_of(' ');
      text = first == std::string::npos ? "" : text.substr(first);
      size_t digits = text.find(CodeHex(id));
      if (digits != std::string::npos) text.replace(digits, 2, "<code>");
      names.push_back(text);
    }
    ListRuns(listing, f.table, names);
  }
  return listing;
}

}  // namespace

TEST(NameTables, EveryCodeOfEveryTable) {
  std::string listing = Listing() + RecordListing() + ElementListing();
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
