// vorn-decode --ladder on six calls of two controllers: one block per call in
// the order of --calls with its result in the header, one arrow per message
// pointing away from its sender, the facts beside it, a break for a long
// pause, nothing past 80 columns, and the call filters and --time choosing
// the calls and the times. Also the report's file without a browser.
#include <gtest/gtest.h>

#include <sstream>

#include "support/six_calls_capture.h"
#include "support/text_lines.h"
#include "support/report_records.h"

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

// The blocks of a ladder: the lines of each call, the header first.
std::vector<std::vector<std::string>> Blocks(const std::string& text) {
  std::vector<std::vector<std::string>> blocks(1);
  for (const std::string& line : SplitLines(text)) {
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
  for (const std::string& line : SplitLines(r.out)) EXPECT_LE(line.size(), 80u) << line;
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
  // The rows' records: key and result first.
  size_t rows = page.find("id=\"call-rows\">");
  ASSERT_NE(rows, std::string::npos);
  rows += 15;
  std::vector<std::string> records = SplitLines(page.substr(rows, page.find("</script>", rows) - rows));
  ASSERT_EQ(records.size(), 2u) << page;
  EXPECT_EQ(records[0].substr(0, 16), "1:02:out\tFAILED\t");
  EXPECT_EQ(records[1].substr(0, 15), "1:03:in\tFAILED\t");
  EXPECT_EQ(page.find("http:"), std::string::npos);  // nothing to fetch
  EXPECT_EQ(page.find("https:"), std::string::npos);

  ProcessResult bad = RunProcess({BinaryPath("vorn-decode"), "--report", run.dir + "/no/such/dir.html", run.path});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("cannot create"), std::string::npos) << bad.err;
}

}  // namespace

namespace {

// Messages whose adapter time stamps and capture times part: the adapter's
// clock and the capture's run at different paces.
struct ClockedMessage {
  bool sent;
  uint32_t stamp;     // the adapter's time stamp, milliseconds
  uint32_t captured;  // the capture's time, milliseconds after its start
  const char* hex;
};

Bytes ClockedCapture(const std::vector<ClockedMessage>& messages) {
  Bytes file = CaptureHeader();
  for (const ClockedMessage& m : messages) {
    Bytes body = U16(m.sent ? 32 : 16) + U16(0) + Hex(m.hex);
    Bytes entry = Entry(kRecordSignallingPart, 2, U16(1) + U16(static_cast<uint32_t>(body.size())) + body, m.stamp);
    uint32_t length = static_cast<uint32_t>(entry.size() + 4);
    file += U32(1800000000u + m.captured / 1000u) + U32(m.captured % 1000u * 1000u) + U32(length) + U32(length) +
            U16(1) + U16(0) + entry;
  }
  return file;
}

ProcessResult LadderOf(const Bytes& capture, const std::vector<std::string>& args) {
  std::string dir = MakeTempDirectory();
  WriteFileText(dir + "/clocked.pcap", capture);
  std::vector<std::string> argv = {BinaryPath("vorn-decode"), "--ladder"};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back(dir + "/clocked.pcap");
  return RunProcess(argv);
}

std::vector<std::string> Breaks(const std::string& text) {
  std::vector<std::string> breaks;
  for (const std::string& line : SplitLines(text))
    if (line.find('~') != std::string::npos) breaks.push_back(line);
  return breaks;
}

// The pauses are those of the times the lines show: the adapter's with
// --time=adapter (the default), the capture's with --time=rel.
TEST(CallLadder, PausesOnTheClockTheLinesShow) {
  Bytes capture = ClockedCapture({
      {true, 1000, 1000, "08 01 01 05 04 02 88 90 18 01 89 70 02 80 31"},
      {false, 13000, 2000, "08 01 81 01"},   // 12 s later by the adapter, 1 s by the capture
      {false, 15000, 3000, "08 01 81 45 08 02 82 90"},
      {true, 55000, 19000, "08 01 01 4d"},   // 40 s later by the adapter, 16 s by the capture
      {false, 55100, 19100, "08 01 81 5a"},
  });
  ProcessResult adapter = LadderOf(capture, {});
  ASSERT_EQ(adapter.exitCode, 0) << adapter.err;
  EXPECT_EQ(Breaks(adapter.out),
            (std::vector<std::string>{"              ~     12.000000 s      ~", "              ~     40.000000 s      ~"}))
      << adapter.out;
  ProcessResult relative = LadderOf(capture, {"--time=rel"});
  ASSERT_EQ(relative.exitCode, 0) << relative.err;
  EXPECT_EQ(Breaks(relative.out), (std::vector<std::string>{"              ~     16.000000 s      ~"})) << relative.out;

  // The report's ladder measures its pauses on the milliseconds of each
  // message record (the fourth field): the adapter's, as its times.
  std::string dir = MakeTempDirectory();
  WriteFileText(dir + "/clocked.pcap", capture);
  ProcessResult report = RunProcess({BinaryPath("vorn-decode"), "--report", dir + "/page.html", dir + "/clocked.pcap"});
  ASSERT_EQ(report.exitCode, 0) << report.err;
  std::string page = ReadFileText(dir + "/page.html");
  std::vector<std::string> milliseconds;
  for (const std::string& record : ReportMessageRecords(page)) {
    std::vector<std::string> fields;
    std::stringstream in(record);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    if (fields.size() > 4) milliseconds.push_back(fields[3] + " " + fields[4]);
  }
  EXPECT_EQ(milliseconds, (std::vector<std::string>{"1000 0:0001:000", "13000 0:0013:000", "15000 0:0015:000",
                                                    "55000 0:0055:000", "55100 0:0055:100"}));
}

// A header leaves out the facts the trace did not show.
TEST(CallLadder, HeaderLeavesOutWhatIsUnknown) {
  Bytes capture = ClockedCapture({
      {false, 1000, 1000, "08 01 08 01"},  // the call's first message: no SETUP, no number, no channel
      {true, 1100, 1100, "08 01 03 05 70 02 80 31"},
  });
  ProcessResult r = LadderOf(capture, {});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::vector<std::string>> blocks = Blocks(r.out);
  ASSERT_EQ(blocks.size(), 3u) << r.out;
  EXPECT_EQ(blocks[0][0], "Ctrl 1: CR 08 in, open") << r.out;
  EXPECT_EQ(blocks[1][0], "Ctrl 1: CR 03 out, -> 1, open") << r.out;
}

// --side decides the lanes: with --side=network the far one is the user's.
// It goes with --ladder and --report without --expert; --timer does not.
TEST(CallLadder, SideNamesTheFarLane) {
  LadderRun run;
  ProcessResult user = run.Run({"--side=user"});
  ASSERT_EQ(user.exitCode, 0) << user.err;
  EXPECT_EQ(Blocks(user.out)[0][1], "              adapter          network");
  ProcessResult network = run.Run({"--side=network"});
  ASSERT_EQ(network.exitCode, 0) << network.err;
  int lanes = 0;
  for (const std::string& line : SplitLines(network.out)) {
    EXPECT_EQ(line.find("network"), std::string::npos) << line;
    lanes += line == "              adapter             user";
  }
  EXPECT_EQ(lanes, 6) << network.out;
  std::string page = run.dir + "/side.html";
  ProcessResult report = RunProcess({BinaryPath("vorn-decode"), "--report", page, "--side", "network", run.path});
  EXPECT_EQ(report.exitCode, 0) << report.err;
  EXPECT_NE(ReadFileText(page).find("<div id=\"ladder\" data-far=\"user\">"), std::string::npos);

  ProcessResult alone = RunProcess({BinaryPath("vorn-decode"), "--side=network", run.path});
  EXPECT_EQ(alone.exitCode, 1);
  EXPECT_NE(alone.err.find("--side goes with --expert, --ladder or --report"), std::string::npos) << alone.err;
  ProcessResult timer = run.Run({"--timer", "T303=2"});
  EXPECT_EQ(timer.exitCode, 1);
  EXPECT_NE(timer.err.find("--timer goes with --expert"), std::string::npos) << timer.err;
}

}  // namespace
