// The export read back by tshark: every packet is decoded as LAPD or Q.931,
// none is malformed, and the message types, call references and cause values
// are those vorn-decode prints for the same capture. Skipped when tshark is
// not installed, unless VORN_REQUIRE_TSHARK=1 (set by the CI step that
// installs it).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "scenario.h"
#include "support/tshark.h"
#include "support/text_lines.h"

using namespace exporttest;

namespace {

// Message type, call reference octets with the flag, cause value ("" when none).
struct Facts {
  std::string type;
  std::string callReference;
  std::string cause;
  bool operator==(const Facts&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Facts& f) {
  return os << f.type << " CR" << f.callReference << " cause " << (f.cause.empty() ? "-" : f.cause);
}

const std::map<std::string, std::string> kTypeValues = {
    {"ALERT", "0x01"},   {"CALL_PROC", "0x02"}, {"SETUP", "0x05"}, {"CONN", "0x07"},     {"SETUP_ACK", "0x0d"},
    {"CONN_ACK", "0x0f"}, {"DISC", "0x45"},     {"REL", "0x4d"},   {"REL_COM", "0x5a"}, {"FACILITY", "0x62"},
    {"INFO", "0x7b"}};

// What vorn-decode prints: for each entry a frame ("D-X"/"D-R", no facts) or
// a SIG line with the facts of its decoded message; the facts of a frame are
// those of the signalling message traced after it.
struct Printed {
  bool frame;
  Facts facts;
};

std::vector<Printed> PrintedItems(const std::string& text) {
  std::vector<Printed> items;
  std::vector<std::string> lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    size_t dash = line.find(" - ");
    if (line.rfind("[Ctrl ", 0) != 0 || dash == std::string::npos) continue;
    std::string record = line.substr(dash + 3);
    if (record.rfind("D-X(", 0) == 0 || record.rfind("D-R(", 0) == 0) {
      items.push_back({true, {}});
      continue;
    }
    bool decoded = record.rfind("SIG-x(", 0) == 0 || record.rfind("SIG-R(", 0) == 0 || record.rfind("SIG-X(", 0) == 0;
    if (!decoded || i + 1 >= lines.size()) continue;
    std::stringstream header(lines[i + 1]);
    std::string discriminator, reference, type;
    header >> discriminator >> reference >> type;
    Facts facts{kTypeValues.count(type) ? kTypeValues.at(type) : type, reference.substr(2), ""};
    for (size_t k = i + 2; k < lines.size() && lines[k].rfind("[Ctrl ", 0) != 0; ++k) {
      std::stringstream element(lines[k]);
      std::string name, octet;
      element >> name;
      if (name != "Cause") continue;
      bool locationSeen = false;
      while (element >> octet && octet[0] != '\'') {
        unsigned value = static_cast<unsigned>(std::stoul(octet, nullptr, 16));
        if (locationSeen) {
          facts.cause = std::to_string(value & 0x7F);
          break;
        }
        locationSeen = (value & 0x80) != 0;
      }
    }
    items.push_back({false, facts});
  }
  // A frame carries the message whose SIG line follows it.
  for (size_t i = items.size(); i-- > 0;)
    if (items[i].frame && i + 1 < items.size()) items[i].facts = items[i + 1].facts;
  return items;
}

}  // namespace

TEST(TsharkCheck, ExportDecodesAsLapdAndQ931WithThePrintedFacts) {
  TSHARK_OR_SKIP(tshark);
  std::vector<Record> records = SeveralCalls();
  // Three frames of a real BRI trace (E-DSS1): two SETUPs and a SETUP ACKNOWLEDGE.
  Trace real;
  real.controller = 4;
  real.records.push_back({4, 1700000200, 0, Frame(200000, true, Hex("00 fd 00 00 08 01 0c 05 04 03 80 90 a3 18 01 83 6c 07 01 80 32 39 38 32 31 6d 03 80 50 30 70 0c 81 30 33 30 35 36 33 33 33 33 38 38 7c 03 80 90 a3 7d 02 91 81"))});
  real.Message(200000, true, "08 01 0c 05 04 03 80 90 a3 18 01 83 6c 07 01 80 32 39 38 32 31 6d 03 80 50 30 70 0c 81 30 33 30 35 36 33 33 33 33 38 38 7c 03 80 90 a3 7d 02 91 81", false);
  real.records.push_back({4, 1700000201, 0, Frame(201000, false, Hex("02 8d 00 02 08 01 81 0d 18 01 89"))});
  real.Message(201000, false, "08 01 81 0d 18 01 89", false);
  records.insert(records.end(), real.records.begin(), real.records.end());

  std::string dir = MakeTempDirectory();
  std::string in = dir + "/trace.pcap";
  std::string out = dir + "/trace.pcapng";
  ASSERT_TRUE(WriteCapture(in, records));
  ProcessResult text = RunProcess({BinaryPath("vorn-decode"), in});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  ProcessResult exported = RunProcess({BinaryPath("vorn-decode"), "--pcapng", out, in});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  ProcessResult fields =
      RunProcess({tshark, "-n", "-r", out, "-T", "fields", "-E", "separator=|", "-E", "occurrence=f", "-e",
                  "frame.interface_name", "-e", "frame.protocols", "-e", "q931.message_type", "-e", "q931.call_ref_len",
                  "-e", "q931.call_ref_flag", "-e", "q931.call_ref", "-e", "q931.cause_value", "-e", "_ws.malformed",
                  "-e", "frame.time_epoch"});
  ASSERT_EQ(fields.exitCode, 0) << fields.err;

  std::vector<Printed> printed = PrintedItems(text.out);
  std::vector<std::string> packets = SplitLines(fields.out);
  ASSERT_EQ(packets.size(), printed.size()) << fields.out;
  ASSERT_EQ(packets.size(), 52u);
  for (size_t i = 0; i < packets.size(); ++i) {
    std::vector<std::string> f;
    std::stringstream row(packets[i]);
    std::string cell;
    while (std::getline(row, cell, '|')) f.push_back(cell);
    f.resize(9);
    SCOPED_TRACE("packet " + std::to_string(i + 1) + ": " + packets[i]);
    EXPECT_EQ(f[1].substr(0, printed[i].frame ? 9 : 17), printed[i].frame ? "lapd:q931" : "exported_pdu:q931");
    EXPECT_EQ(f[0].substr(f[0].rfind(' ') + 1), printed[i].frame ? "D-channel" : "signalling");
    EXPECT_EQ(f[7], "") << "malformed";
    // The call reference as the SIG line shows it: the flag in the top bit of the first octet.
    std::string reference = f[5];
    if (f[4] == "1" && !reference.empty()) {
      unsigned first = static_cast<unsigned>(std::stoul(reference.substr(0, 2), nullptr, 16)) | 0x80;
      char hex[9];
      snprintf(hex, sizeof hex, "%02x", first & 0xFFu);
      reference = hex + reference.substr(2);
    }
    EXPECT_EQ((Facts{f[2], reference, f[6]}), printed[i].facts);
  }
  // Time stamps come from the capture: the first SETUP at 1700000001.000 s.
  EXPECT_NE(packets[0].find("|1700000001.000000000"), std::string::npos);
  std::remove(in.c_str());
  std::remove(out.c_str());
  std::remove(dir.c_str());
}

// The packet comments read back by tshark are vorn-decode's text of each
// exported entry, so a filter on the comment finds the busy call; with --all
// every other entry is a text packet carrying that text, none malformed.
TEST(TsharkCheck, CommentsAndOtherEntriesAsText) {
  TSHARK_OR_SKIP(tshark);
  std::vector<Record> records = SeveralCalls();
  // A text of the adapter with a Latin-1 letter and a control character.
  records.push_back({1, 1700000200, 0, UnpaddedEntry(kRecordText, 0, Hex("63 61 66 e9 01 00"), 200000)});
  std::string dir = MakeTempDirectory();
  std::string in = dir + "/trace.pcap", out = dir + "/trace.pcapng", all = dir + "/all.pcapng";
  ASSERT_TRUE(WriteCapture(in, records));
  ProcessResult text = RunProcess({BinaryPath("vorn-decode"), in});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  // Each entry's text as tshark prints a comment: in UTF-8 (the adapter's
  // bytes read as Latin-1, control characters as '.'), without the newlines
  // that end it, the others as \n.
  std::vector<std::string> entries;
  for (const std::string& line : SplitLines(text.out)) {
    std::string utf8;
    for (unsigned char c : line) {
      if (c >= 0x80) {
        utf8 += static_cast<char>(0xC0 | c >> 6);
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        utf8 += (c < 0x20 && c != '\t') || c == 0x7F ? '.' : static_cast<char>(c);
      }
    }
    if (line.rfind("[Ctrl ", 0) == 0)
      entries.push_back(utf8);
    else if (!entries.empty())
      entries.back() += "\\n" + utf8;
  }
  for (std::string& entry : entries)
    while (entry.size() >= 2 && entry.compare(entry.size() - 2, 2, "\\n") == 0) entry.resize(entry.size() - 2);
  ASSERT_EQ(entries.size(), records.size());

  ASSERT_EQ(RunProcess({BinaryPath("vorn-decode"), "--pcapng", out, in}).exitCode, 0);
  ProcessResult busy = RunProcess({tshark, "-n", "-r", out, "-Y", "frame.comment contains \"User busy\"", "-T",
                                   "fields", "-e", "q931.message_type", "-e", "q931.cause_value"});
  ASSERT_EQ(busy.exitCode, 0) << busy.err;
  EXPECT_EQ(busy.out, "0x45\t17\n");

  ProcessResult exported = RunProcess({BinaryPath("vorn-decode"), "--pcapng", all, "--all", in});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  EXPECT_EQ(exported.err, "vorn-decode: " + all + ": 24 D-channel frames, 24 signalling messages, 6 other entries\n");
  ProcessResult fields = RunProcess({tshark, "-n", "-r", all, "-T", "fields", "-E", "separator=|", "-e",
                                     "frame.comment", "-e", "frame.protocols", "-e", "text", "-e", "_ws.malformed"});
  ASSERT_EQ(fields.exitCode, 0) << fields.err;
  std::vector<std::string> packets = SplitLines(fields.out);
  ASSERT_EQ(packets.size(), entries.size());
  for (size_t i = 0; i < packets.size(); ++i) {
    std::vector<std::string> f;
    std::stringstream row(packets[i]);
    std::string cell;
    while (std::getline(row, cell, '|')) f.push_back(cell);
    f.resize(4);
    SCOPED_TRACE(packets[i]);
    EXPECT_EQ(f[0], entries[i]);
    EXPECT_EQ(f[3], "") << "malformed";
    if (f[1] == "exported_pdu:data-text-lines") {
      // The payload is the same text; tshark lists its lines one by one.
      std::string lines = entries[i];
      for (size_t at = 0; (at = lines.find("\\n", at)) != std::string::npos; at += 3) lines.insert(at + 2, ",");
      EXPECT_EQ(f[2], lines);
    }
  }
  EXPECT_EQ(packets.back(), "[Ctrl 1] 0:0200:000 - caf\xc3\xa9.|exported_pdu:data-text-lines|"
                            "[Ctrl 1] 0:0200:000 - caf\xc3\xa9.|");
  std::remove(in.c_str());
  std::remove(out.c_str());
  std::remove(all.c_str());
  std::remove(dir.c_str());
}
