// vorn-decode --ladder on six calls of two controllers: one block per call in
// the order of --calls with its result in the header, one arrow per message
// pointing away from its sender, the facts beside it, a break for a long
// pause, nothing past 80 columns, and the call filters and --time choosing
// the calls and the times. Also the report's file without a browser.
#include <gtest/gtest.h>

#include <sstream>

#include "six_calls_capture.h"

using namespace decodetest;

namespace {

struct LadderRun {
  std::string dir = MakeTempDirectory();
  std::string path = dir + "/six.pcap";
  LadderRun() { WriteFileText(path, SixCallsCapture()); }
  ProcessResult Run(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {BinaryPath("vorn-decode"), "--ladder"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(path);
    return RunProcess(argv);
  }
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The blocks of a ladder: the lines of each call, the header first.
std::vector<std::vector<std::string>> Blocks(const std::string& text) {
  std::vector<std::vector<std::string>> blocks(1);
  for (const std::string& line : Lines(text)) {
    if (line.empty()) {
      blocks.emplace_back();
      continue;
    }
    blocks.back().push_back(line);
  }
  return blocks;
}

TEST(CallLadder, OneBlockPerCallWithItsArrowsInOrder) {
  LadderRun run;
  ProcessResult r = run.Run({});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const std::string& line : Lines(r.out)) EXPECT_LE(line.size(), 80u) << line;
  std::vector<std::vector<std::string>> blocks = Blocks(r.out);
  const std::vector<SixCallsCall>& calls = SixCallsCalls();
  ASSERT_EQ(blocks.size(), calls.size() + 1) << r.out;
  EXPECT_EQ(blocks.back(), std::vector<std::string>{"6 calls, 2 failed, 1 open"});
  for (size_t i = 0; i < calls.size(); ++i) {
    const std::vector<std::string>& block = blocks[i];
    std::string key = calls[i].key;  // CTRL:CR:DIR
    std::string controller = key.substr(0, key.find(':'));
    std::string reference = key.substr(key.find(':') + 1, 2);
    std::string direction = key.substr(key.rfind(':') + 1);
    std::string header = "Ctrl " + controller + ": CR " + reference + " " + direction + ", ";
    EXPECT_EQ(block[0].substr(0, header.size()), header) << block[0];
    EXPECT_NE(block[0].find(std::string(", ") + calls[i].result), std::string::npos) << block[0];
    // The arrows of the call's messages, in the trace's order.
    std::string expected;
    for (const SixCallsMessage& m : SixCallsMessages()) {
      Bytes bytes = Hex(m.hex);
      bool callSent = (static_cast<uint8_t>(bytes[2]) & 0x80) == 0;  // sent by the side that chose the reference
      std::string mine = std::to_string(m.controller) + ":" + key.substr(key.find(':') + 1, 2);
      char cr[3];
      snprintf(cr, sizeof cr, "%02x", static_cast<uint8_t>(bytes[2]) & 0x7F);
      bool local = callSent == m.sent;
      std::string dir = local ? "out" : "in";
      if (std::to_string(m.controller) + ":" + cr + ":" + dir != key) continue;
      expected += m.sent ? '>' : '<';
    }
    std::string arrows;
    for (const std::string& line : block)
      if (line.find("|--") != std::string::npos || line.find("|<") != std::string::npos)
        arrows += line.find("-->|") != std::string::npos ? '>' : '<';
    EXPECT_EQ(arrows, expected) << key;
    EXPECT_EQ(static_cast<int>(arrows.size()), calls[i].messages) << key;
  }
}

TEST(CallLadder, ShowsTheFactsOfEachMessage) {
  LadderRun run;
  ProcessResult r = run.Run({});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::vector<std::string>> blocks = Blocks(r.out);
  ASSERT_GE(blocks.size(), 6u);
  // The busy call whole.
  std::vector<std::string> busy = {
      "Ctrl 1: CR 02 out, -> 7777, any, FAILED, cause 17 User busy",
      "              adapter          network",
      "0:0002:500    |-- SETUP ------------>| -> 7777, any",
      "0:0002:600    |<------------- DISC --| cause 17 User busy",
      "0:0002:700    |-- REL -------------->|",
      "0:0002:800    |<---------- REL_COM --|",
  };
  EXPECT_EQ(blocks[1], busy);
  // Overlap sending: the digits of each INFO, the whole number in the header.
  std::string overlap;
  for (const std::string& line : blocks[2]) overlap += line + "\n";
  EXPECT_NE(overlap.find("Ctrl 2: CR 05 out, -> 0312345, B2, ok, cause 16 Normal call clearing"), std::string::npos)
      << overlap;
  EXPECT_NE(overlap.find("|-- INFO ------------->| -> 1\n"), std::string::npos) << overlap;
  EXPECT_NE(overlap.find("|-- INFO ------------->| -> 2345\n"), std::string::npos) << overlap;
  // The pause while the unanswered call rang is a break with its length.
  std::string unanswered;
  for (const std::string& line : blocks[3]) unanswered += line + "\n";
  EXPECT_NE(unanswered.find("|-- ALERT ------------>| B1\n              ~      8.000000 s      ~\n0:0014:100"),
            std::string::npos)
      << unanswered;
  EXPECT_NE(unanswered.find("|<------------- DISC --| cause 19 No answer from user (user\n"
                            "              |                      | alerted)\n"),
            std::string::npos)
      << unanswered;
  // The advice of charge by its operation's name.
  std::string charged;
  for (const std::string& line : blocks[4]) charged += line + "\n";
  EXPECT_NE(charged.find("|<--------- FACILITY --| ETSIaOCDChargingUnit\n"), std::string::npos) << charged;
}

TEST(CallLadder, FiltersChooseTheCallsAndTimeTheTimes) {
  LadderRun run;
  ProcessResult failed = run.Run({"--failed"});
  ASSERT_EQ(failed.exitCode, 0) << failed.err;
  std::vector<std::vector<std::string>> blocks = Blocks(failed.out);
  ASSERT_EQ(blocks.size(), 3u) << failed.out;
  EXPECT_EQ(blocks[0][0].substr(0, 18), "Ctrl 1: CR 02 out,");
  EXPECT_EQ(blocks[1][0].substr(0, 17), "Ctrl 1: CR 03 in,");
  EXPECT_EQ(blocks[2][0], "2 calls, 2 failed, 0 open");

  ProcessResult relative = run.Run({"--call", "2:06", "--time=rel"});
  ASSERT_EQ(relative.exitCode, 0) << relative.err;
  blocks = Blocks(relative.out);
  ASSERT_EQ(blocks.size(), 2u) << relative.out;
  EXPECT_EQ(blocks[0][3].substr(0, 25), "7.000000      |-- SETUP -") << relative.out;

  ProcessResult delta = run.Run({"--call", "2:06", "--time=delta"});
  blocks = Blocks(delta.out);
  ASSERT_EQ(blocks.size(), 2u) << delta.out;
  EXPECT_EQ(blocks[0][3].substr(0, 8), "7.000000") << delta.out;  // the first since the trace's start
  EXPECT_EQ(blocks[0][4].substr(0, 8), "0.200000") << delta.out;  // the others since the one before

  ProcessResult wrong = run.Run({"--calls"});
  EXPECT_EQ(wrong.exitCode, 1);
  EXPECT_NE(wrong.err.find("--ladder and --report go alone"), std::string::npos) << wrong.err;
}

}  // namespace

namespace {

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The report without a browser: the filters choose its rows and records,
// standard input serves as the file, and a file that cannot be made fails.
TEST(CallReportFile, FiltersStandardInputAndFaults) {
  LadderRun run;
  std::string out = run.dir + "/failed.html";
  ProcessOptions options;
  options.input = ReadFileText(run.path);
  ProcessResult r = RunProcess({BinaryPath("vorn-decode"), "--report", out, "--failed", "-"}, options);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "vorn-decode: " + out + ": 2 calls, 9 messages\n");
  std::string page = ReadFileText(out);
  EXPECT_EQ(Count(page, "<tr data-call="), 2);
  EXPECT_NE(page.find("<tr data-call=\"1:02:out\" data-result=\"FAILED\""), std::string::npos);
  EXPECT_NE(page.find("<tr data-call=\"1:03:in\" data-result=\"FAILED\""), std::string::npos);
  EXPECT_EQ(page.find("http:"), std::string::npos);  // nothing to fetch
  EXPECT_EQ(page.find("https:"), std::string::npos);

  ProcessResult bad = RunProcess({BinaryPath("vorn-decode"), "--report", run.dir + "/no/such/dir.html", run.path});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("cannot create"), std::string::npos) << bad.err;
}

}  // namespace
