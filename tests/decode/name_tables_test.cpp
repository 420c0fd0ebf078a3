// Every row of the tables that turn codes into names or texts, and their fallbacks:
// each lookup over its whole code range, compared with the listing in
// tests/data/name_tables.txt. A code without a name shows the lookup's
// fallback, so a row that goes missing, moves or changes its text shows as a
// changed line. After a deliberate change of a table, run the test with
// VORN_UPDATE_NAME_TABLES=1 to write the listing anew, and review its diff.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "adapter/adapter_selection.h"
#include "common/field_out.h"
#include "common/text_out.h"
#include "decode/capi_values.h"
#include "decode/interface_names.h"
#include "decode/lapd_frame.h"
#include "facility/argument_decoders.h"
#include "facility/facility_text.h"
#include "q931/call_rules.h"
#include "q931/cause_texts.h"
#include "q931/element_fields.h"
#include "q931/field_texts.h"
#include "q931/q931_decoder.h"
#include "support/decode_test_support.h"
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
  ListNames(out, "q931-message", [](uint32_t c) { return Q931MessageTypeName(static_cast<uint8_t>(c)); }, 256);
  ListNames(out, "coding-standard", CodingStandardText, 4);
  ListNames(out, "location", LocationText, 16);
  ListNames(out, "capi-cip", CapiCipText, 32);
  ListNames(out, "capi-b1", CapiB1ProtocolText, 32);
  ListNames(out, "capi-b2", CapiB2ProtocolText, 32);
  ListNames(out, "capi-b3", CapiB3ProtocolText, 32);
  ListNames(out, "capi-facility-selector", CapiFacilitySelectorText, 16);
  ListNames(out, "capi-reject", CapiRejectText, 16);
  // The Info values by class: the low byte within each high byte that has any.
  for (uint32_t high : {0x00u, 0x10u, 0x11u, 0x20u, 0x30u, 0x33u, 0x35u}) {
    std::vector<std::string> names;
    for (uint32_t c = 0; c < 256; ++c) {
      const char* text = CapiInfoText(high << 8 | c);
      names.push_back(text ? text : "-");
    }
    ListRuns(out, ("capi-info-" + CodeHex(high)).c_str(), names);
  }
  ListNames(out, "q931-call-state", [](uint32_t c) {
    const char* name = CallStateName(static_cast<uint8_t>(c));
    return name[0] == '?' ? nullptr : name;
  }, 256);
  return out;
}

// The timers of the call follower, each with its defaults on the user and
// the network side (0: that side does not run it).
std::string TimerListing() {
  std::string out;
  for (uint32_t t = 0; t < kTimers; ++t) {
    const TimerRule& rule = TimerRuleOf(static_cast<CallTimer>(t));
    out += std::string("q931-timer ") + rule.name + " user " + std::to_string(rule.userMilliseconds) + " network " +
           std::to_string(rule.networkMilliseconds) + "\n";
  }
  return out;
}

// LAPD frames by their control octet (first octet of the control field):
// who sent a frame with the C/R bit clear and set, and whether a frame of
// SAPI 0 carries a layer-3 message; each address octet: whether a UI frame
// with it carries one.
std::string LapdListing() {
  std::string out;
  auto sender = [](uint8_t address, uint8_t control) {
    uint8_t frame[] = {address, 0x01, control, 0x00, 0x08, 0x01, 0x01, 0x05};
    switch (LapdSenderOf(MakeByteView(frame, sizeof frame))) {
      case kLapdSenderUser: return "user";
      case kLapdSenderNetwork: return "network";
      default: return "either";
    }
  };
  auto carries = [](uint8_t address, uint8_t control) {
    uint8_t frame[] = {address, 0x01, control, 0x00, 0x08, 0x01, 0x01, 0x05};
    ByteView message;
    if (!LapdFrameMessage(MakeByteView(frame, sizeof frame), &message)) return std::string("-");
    return "message at " + std::to_string(message.data - frame);
  };
  // Unnumbered and supervisory frames (bit 0 set), each run of control
  // octets two apart with the same outcome as "first-last"; I frames (bit 0
  // clear) as one line when all 128 agree.
  auto list = [&out](const char* table, const std::function<std::string(uint8_t)>& outcome) {
    std::string iFrames = outcome(0);
    for (uint32_t c = 0; c < 256; c += 2)
      if (outcome(static_cast<uint8_t>(c)) != iFrames) iFrames = "(differ at " + CodeHex(c) + ")";
    out += std::string(table) + " I " + iFrames + "\n";
    for (uint32_t first = 1; first < 256;) {
      uint32_t last = first;
      while (last + 2 < 256 && outcome(static_cast<uint8_t>(last + 2)) == outcome(static_cast<uint8_t>(first))) last += 2;
      out += std::string(table) + " " + CodeHex(first) + (last > first ? "-" + CodeHex(last) : "") + " " +
             outcome(static_cast<uint8_t>(first)) + "\n";
      first = last + 2;
    }
  };
  list("lapd-sender-cr0", [&](uint8_t c) { return std::string(sender(0x00, c)); });
  list("lapd-sender-cr1", [&](uint8_t c) { return std::string(sender(0x02, c)); });
  list("lapd-message", [&](uint8_t c) { return carries(0x00, c); });
  std::vector<std::string> sapi;
  for (uint32_t a = 0; a < 256; ++a) sapi.push_back(carries(static_cast<uint8_t>(a), 0x03));
  ListRuns(out, "lapd-address-ui", sapi);
  return out;
}

// The texts of the element fields: for each coded field, every value of its
// bits set into a template of the element's contents, the text its field
// line shows ("-" for none).
std::string ElementFieldListing() {
  struct Sweep {
    const char* table;
    ElementFieldPrinter printer;
    const char* contents;  // hex; the field's octet is replaced
    uint32_t octet;        // index in the contents
    uint8_t keep;          // bits of the template octet kept
    uint32_t shift, count; // the field's place and how many values
    const char* label;
  };
  static const Sweep sweeps[] = {
      {"bc-transfer-capability", BearerCapabilityFields, "80 90 a3", 0, 0x80, 0, 32, "Information transfer capability"},
      {"bc-transfer-mode", BearerCapabilityFields, "80 90 a3", 1, 0x9F, 5, 4, "Transfer mode"},
      {"bc-transfer-rate", BearerCapabilityFields, "80 90 a3", 1, 0xE0, 0, 32, "Information transfer rate"},
      {"bc-layer1", BearerCapabilityFields, "88 90 a1", 2, 0xE0, 0, 32, "User information layer 1 protocol"},
      {"bc-user-rate", BearerCapabilityFields, "88 90 21 80", 3, 0xE0, 0, 32, "User rate"},
      {"bc-intermediate-rate", BearerCapabilityFields, "88 90 21 08 80", 4, 0x9F, 5, 4, "Intermediate rate"},
      {"bc-stop-bits", BearerCapabilityFields, "88 90 21 08 00 80", 5, 0x9F, 5, 4, "Stop bits"},
      {"bc-data-bits", BearerCapabilityFields, "88 90 21 08 00 80", 5, 0xE7, 3, 4, "Data bits"},
      {"bc-parity", BearerCapabilityFields, "88 90 21 08 00 80", 5, 0xF8, 0, 8, "Parity"},
      {"bc-layer2", BearerCapabilityFields, "88 90 c0", 2, 0xE0, 0, 32, "User information layer 2 protocol"},
      {"bc-layer3", BearerCapabilityFields, "88 90 e0", 2, 0xE0, 0, 32, "User information layer 3 protocol"},
      {"hlc-characteristics", HighLayerCompatibilityFields, "91 80", 1, 0x80, 0, 128,
       "High layer characteristics identification"},
      {"channel-selection-basic", ChannelIdFields, "80", 0, 0xFC, 0, 4, "Information channel selection"},
      {"channel-selection-primary", ChannelIdFields, "a0", 0, 0xFC, 0, 4, "Information channel selection"},
      {"channel-type", ChannelIdFields, "a1 80 81", 1, 0xF0, 0, 16, "Channel type"},
      {"cause-recommendation", CauseFields, "00 80 90", 1, 0xF0, 0, 16, "Recommendation"},
      {"cause-class", CauseFields, "80 80", 1, 0x8F, 4, 8, "Class"},
      {"cause-attribute", CauseFields, "80 b9 80", 2, 0x80, 0, 128, "Attribute"},
      {"number-type", CalledNumberFields, "80 31", 0, 0x8F, 4, 8, "Type of number"},
      {"number-plan", CalledNumberFields, "80 31", 0, 0xF0, 0, 16, "Numbering plan"},
      {"number-presentation", CallingNumberFields, "01 80 31", 1, 0x9F, 5, 4, "Presentation indicator"},
      {"number-screening", CallingNumberFields, "01 80 31", 1, 0xFC, 0, 4, "Screening indicator"},
      {"number-redirection-reason", RedirectingNumberFields, "01 00 80 31", 2, 0xF0, 0, 16, "Reason for redirection"},
      {"subaddress-type", SubaddressFields, "80 50", 0, 0x8F, 4, 8, "Type of subaddress"},
      {"progress-description", ProgressFields, "80 80", 1, 0x80, 0, 128, "Progress description"},
      {"notification", NotifyFields, "80", 0, 0x80, 0, 128, "Notification description"},
      {"call-state-value", CallStateFields, "00", 0, 0xC0, 0, 64, "Call state"},
      {"restart-class", RestartFields, "80", 0, 0xF8, 0, 8, "Restart indicator"},
      {"signal", SignalFields, "00", 0, 0x00, 0, 256, "Signal"},
      {"user-protocol", UserUserFields, "00 41", 0, 0x00, 0, 256, "Protocol discriminator"},
  };
  std::string listing;
  for (const Sweep& w : sweeps) {
    std::vector<std::string> names;
    for (uint32_t v = 0; v < w.count; ++v) {
      decodetest::Bytes bytes = decodetest::Hex(w.contents);
      bytes[w.octet] = static_cast<char>((static_cast<uint8_t>(bytes[w.octet]) & w.keep) | (v << w.shift));
      ElementContents e;
      e.discriminator = 0x08;
      e.contents = MakeByteView(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
      static TextOut line;  // large: kept off the stack
      line.file = nullptr;
      TextClear(line);
      FieldOut fields{kFieldsLines, &line, 0};
      w.printer(fields, e);
      std::string text(line.buffer, line.length), wanted = std::string("\n") + w.label + ": ";
      // The last line of the label (the cause's class and the user
      // protocol share theirs with none before them).
      size_t at = text.rfind(wanted);
      if (at == std::string::npos) {
        names.push_back("(no line)");
        continue;
      }
      text = text.substr(at + wanted.size(), text.find('\n', at + 1) - at - wanted.size());
      // "text (value)" or the value alone.
      size_t open = text.rfind(" (");
      names.push_back(open == std::string::npos ? "-" : text.substr(0, open));
    }
    ListRuns(listing, w.table, names);
  }
  // The element's single octet: congestion level and repeat indicator.
  struct Single {
    const char* table;
    ElementFieldPrinter printer;
    uint8_t identifier;
  };
  for (const Single& single : {Single{"congestion-level", CongestionFields, 0xB0}, Single{"repeat-indication", RepeatFields, 0xD0}}) {
    const char* table = single.table;
    ElementFieldPrinter printer = single.printer;
    uint8_t identifier = single.identifier;
    std::vector<std::string> names;
    for (uint32_t v = 0; v < 16; ++v) {
      ElementContents e;
      e.octet = static_cast<uint8_t>(identifier | v);
      TextLine line;
      FieldOut fields{kFieldsLines, &line, 0};
      printer(fields, e);
      std::string text(line.buffer, line.length);
      size_t colon = text.find(": "), open = text.rfind(" (");
      names.push_back(colon == std::string::npos || open == std::string::npos || open < colon
                          ? "-"
                          : text.substr(colon + 2, open - colon - 2));
    }
    ListRuns(listing, table, names);
  }
  return listing;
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
  std::string listing =
      Listing() + RecordListing() + ElementListing() + TimerListing() + LapdListing() + ElementFieldListing();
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
