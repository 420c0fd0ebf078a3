// vorn-decode's pictures on two traces: six calls on two controllers built
// entry by entry (busy, normal, never answered, overlap sending, advice of
// charge, still open), and the demo's capture recorded by vorn from idisim.
// The report is opened in headless Chromium (report_check.py): no console
// error, no network request, one row per call with its result, each call's
// ladder one msg element per signalling message in order with its type and
// direction under the title --ladder gives the call, the decoded lines of an
// arrow, the failed switch and the search box (each taking the ladder of a
// call it hides along), the table within windows from 800 pixels wide, the
// files and the making named; a screenshot of each is left in the build
// folder. The demo's ladder is checked against the trace of each call.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "support/six_calls_capture.h"
#include "support/idisim_run.h"
#include "support/text_lines.h"

using namespace decodetest;

namespace {

struct ExpectedCall {
  std::string key;
  std::string result;
  std::vector<std::pair<std::string, std::string>> messages;  // type in hex, out or in
};

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string ExpectJson(const std::vector<ExpectedCall>& calls, const std::string& decodedKey, int decodedIndex,
                       const std::string& decodedText, const std::string& screenshotCall, int screenshotMessage,
                       const std::string& more = "") {
  std::string json = "{\"calls\": [";
  for (size_t i = 0; i < calls.size(); ++i) {
    if (i) json += ", ";
    json += "{\"key\": " + Quoted(calls[i].key) + ", \"result\": " + Quoted(calls[i].result) + ", \"messages\": [";
    for (size_t m = 0; m < calls[i].messages.size(); ++m)
      json += std::string(m ? ", " : "") + "[" + Quoted(calls[i].messages[m].first) + ", " +
              Quoted(calls[i].messages[m].second) + "]";
    json += "]}";
  }
  json += "], \"decoded\": {\"key\": " + Quoted(decodedKey) + ", \"index\": " + std::to_string(decodedIndex) +
          ", \"text\": " + Quoted(decodedText) + "}, \"screenshot_call\": " + Quoted(screenshotCall) +
          ", \"screenshot_message\": " + std::to_string(screenshotMessage) + more + "}";
  return json;
}

// Runs the browser check; the figures line it prints is kept in the test's output.
void CheckInBrowser(const std::string& report, const std::string& expect, const std::string& screenshot) {
  std::string dir = MakeTempDirectory();
  WriteFileText(dir + "/expect.json", expect);
  ProcessResult r = RunProcess({"/usr/bin/env", "python3", std::string(VORN_SOURCE_DIR) + "/tests/pictures/report_check.py",
                                report, dir + "/expect.json", screenshot});
  if (r.exitCode == 2) GTEST_SKIP() << "no Chromium: " << r.out;
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  std::cout << "report check: " << r.out;
}

std::string Hex2(uint8_t v) {
  char text[3];
  snprintf(text, sizeof text, "%02x", v);
  return text;
}

bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// "1.0.0 (commit ...)" of the program's --version line.
std::string VersionOf(const std::string& program) {
  ProcessResult r = RunProcess({BinaryPath(program), "--version"});
  std::string line = r.out.substr(0, r.out.find('\n'));
  return line.substr(line.find(' ') + 1);
}

// The title of each call's ladder in --ladder: its header's lines as one.
std::vector<std::string> LadderTitles(const std::string& capture, const std::vector<std::string>& options = {}) {
  std::vector<std::string> argv = {BinaryPath("vorn-decode"), "--ladder"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(capture);
  ProcessResult r = RunProcess(argv);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> titles;
  bool header = true;
  for (const std::string& line : SplitLines(r.out)) {
    if (line.empty()) {
      header = true;
    } else if (header && line.rfind("Ctrl ", 0) == 0) {
      titles.push_back(line);
    } else if (header && line.rfind("      ", 0) == 0 && line.find_first_not_of(' ') < 14 && line.find('|') == std::string::npos &&
               line.find("adapter") == std::string::npos) {
      titles.back() += " " + line.substr(line.find_first_not_of(' '));
    } else {
      header = false;
    }
  }
  return titles;
}


TEST(Report, SixCallsInTheBrowser) {
  std::string dir = MakeTempDirectory();
  std::string capture = dir + "/six.pcap";
  std::string report = dir + "/six.html";
  WriteFileText(capture, SixCallsCapture());
  // A fixed making time makes the page the same byte for byte, whether
  // written into a file or to standard output ("-").
  ProcessOptions fixed;
  fixed.environment = {"SOURCE_DATE_EPOCH=1800000000"};
  ProcessResult r = RunProcess({BinaryPath("vorn-decode"), "--report", report, capture}, fixed);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ProcessResult piped = RunProcess({BinaryPath("vorn-decode"), "--report", "-", capture}, fixed);
  ASSERT_EQ(piped.exitCode, 0) << piped.err;
  EXPECT_EQ(piped.err, "vorn-decode: standard output: 6 calls, 34 messages\n");
  EXPECT_EQ(piped.out, ReadFileText(report));
  EXPECT_FALSE(FileExists(dir + "/-"));

  // The calls and the messages of each, from the fixture.
  std::vector<ExpectedCall> calls;
  for (const SixCallsCall& c : SixCallsCalls()) calls.push_back({c.key, c.result, {}});
  for (const SixCallsMessage& m : SixCallsMessages()) {
    Bytes bytes = Hex(m.hex);
    uint8_t reference = static_cast<uint8_t>(bytes[2]);
    bool byChooser = (reference & 0x80) == 0;
    std::string key = std::to_string(m.controller) + ":" + Hex2(reference & 0x7F) + ":" +
                      (byChooser == m.sent ? "out" : "in");
    for (ExpectedCall& c : calls)
      if (c.key == key) c.messages.push_back({Hex2(static_cast<uint8_t>(bytes[3])), m.sent ? "out" : "in"});
  }
  for (size_t i = 0; i < calls.size(); ++i)
    ASSERT_EQ(static_cast<int>(calls[i].messages.size()), SixCallsCalls()[i].messages) << calls[i].key;

  // The decoded lines of the AOC call's FACILITY: what vorn-decode prints for its entry.
  ProcessResult plain = RunProcess({BinaryPath("vorn-decode"), capture});
  std::string facility;
  for (const std::string& entry : SplitRecords(plain.out))
    if (entry.find("SIG-R(015) 08 01 86 62") != std::string::npos) facility = entry;
  ASSERT_FALSE(facility.empty()) << plain.out;
  facility.pop_back();  // the last newline
  // The titles are those of --ladder; the search finds numbers and causes.
  std::vector<std::string> titles = LadderTitles(capture);
  ASSERT_EQ(titles.size(), calls.size());
  std::string more = ", \"titles\": {";
  for (size_t i = 0; i < calls.size(); ++i) more += (i ? ", " : "") + Quoted(calls[i].key) + ": " + Quoted(titles[i]);
  more += "}, \"search\": [{\"text\": \"7777\", \"rows\": [\"1:02:out\"]}, "
          "{\"text\": \"USER bus\", \"rows\": [\"1:02:out\"]}, {\"text\": \"normal 2\", \"rows\": [\"1:01:out\", "
          "\"2:05:out\", \"2:06:out\"]}, {\"text\": \"no such\", \"rows\": []}], "
          "\"gaps\": {\"1:03:in\": [\"\\u2026 8.0 s \\u2026\"]}, \"lanes\": [\"adapter\", \"network\"], "
          "\"widths\": [1000, 820, 800], \"inputs\": " + Quoted(capture) +
          ", \"made\": " + Quoted(std::string("2027-01-15T08:00:00.000Z by vorn-decode ") + VersionOf("vorn-decode")) ;
  CheckInBrowser(report, ExpectJson(calls, "2:06:out", 2, facility, "2:06:out", 2, more),
                 std::string(VORN_BIN_DIR) + "/report-six-calls.png");
}

// --expert: the search finds the calls by the words of their findings;
// --side=network names the far lane the user.
TEST(Report, FindingsSearchAndTheUserLane) {
  std::string dir = MakeTempDirectory();
  std::string capture = dir + "/six.pcap";
  std::string report = dir + "/six.html";
  WriteFileText(capture, SixCallsCapture());
  ProcessOptions input;
  input.input = ReadFileText(capture);
  ProcessResult r = RunProcess({BinaryPath("vorn-decode"), "--report", report, "--side=network", "--expert", "-"}, input);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<ExpectedCall> calls;
  for (const SixCallsCall& c : SixCallsCalls()) calls.push_back({c.key, c.result, {}});
  std::string json = "{\"calls\": [";
  for (size_t i = 0; i < calls.size(); ++i)
    json += std::string(i ? ", " : "") + "{\"key\": " + Quoted(calls[i].key) + ", \"result\": " + Quoted(calls[i].result) +
            ", \"messages\": null}";
  json += "], \"check_ladders\": 1, \"lanes\": [\"adapter\", \"user\"], \"inputs\": \"standard input\", "
          "\"search\": [{\"text\": \"cleared first\", \"rows\": [\"1:02:out\", \"1:03:in\"]}]}";
  CheckInBrowser(report, json, std::string(VORN_BIN_DIR) + "/report-findings.png");
}

// The demo's capture as make demo records it. ctest records it once for all
// the tests that read it (DemoRecording.RecordsTheDemo, a fixture of the
// suite that leaves it where VORN_DEMO_CAPTURE names); a run of the test
// program on its own records it for itself.
bool RecordDemo(IdisimRun& sim, std::string* capture) {
  std::string scenario = ReadFileText(std::string(VORN_SOURCE_DIR) + "/tools/idisim/scenarios/demo.txt");
  EXPECT_FALSE(scenario.empty());
  if (scenario.empty() || !sim.Start(scenario + "wait delivered\nsignal-client TERM\n")) return false;
  ProcessResult r = sim.RunVorn({"-c255", "-pdemo.pcap"});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  sim.Finish();
  *capture = sim.Directory() + "/demo.pcap";
  return r.exitCode == 0;
}

const char* SharedDemoCapture() {
  const char* path = std::getenv("VORN_DEMO_CAPTURE");
  return path && *path ? path : nullptr;
}

TEST(DemoRecording, RecordsTheDemo) {
  const char* shared = SharedDemoCapture();
  if (!shared) GTEST_SKIP() << "VORN_DEMO_CAPTURE names no file to record into";
  std::remove(shared);
  IdisimRun sim;
  std::string capture;
  ASSERT_TRUE(RecordDemo(sim, &capture));
  // Written beside and renamed: a reader never sees half a file.
  std::string bytes = ReadFileBytes(capture);
  ASSERT_FALSE(bytes.empty());
  std::string part = std::string(shared) + ".part";
  WriteFileText(part, bytes);
  ASSERT_EQ(std::rename(part.c_str(), shared), 0) << shared;
}

class DemoPictures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (const char* shared = SharedDemoCapture()) {
      capture_ = shared;
      directory_ = MakeTempDirectory();
      ASSERT_FALSE(ReadFileBytes(capture_).empty()) << capture_ << ": not recorded (DemoRecording.RecordsTheDemo)";
      return;
    }
    sim_ = new IdisimRun;
    ASSERT_TRUE(RecordDemo(*sim_, &capture_));
    directory_ = sim_->Directory();
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }

  // The calls of --calls=json, with the messages of each from the SIG lines
  // of its own trace (--call).
  static std::vector<ExpectedCall> Calls() {
    ProcessResult table = RunProcess({BinaryPath("vorn-decode"), "--calls=json", capture_});
    EXPECT_EQ(table.exitCode, 0) << table.err;
    std::vector<ExpectedCall> calls;
    for (const std::string& row : SplitLines(table.out)) {
      auto field = [&](const std::string& name) {
        size_t at = row.find("\"" + name + "\":");
        if (at == std::string::npos) return std::string();
        at += name.size() + 3;
        if (row[at] == '"') return row.substr(at + 1, row.find('"', at + 1) - at - 1);
        return row.substr(at, row.find_first_of(",}", at) - at);
      };
      ExpectedCall call;
      call.key = field("controller") + ":" + field("call_reference") + ":" + field("direction");
      call.result = field("result");
      ProcessResult trace = RunProcess({BinaryPath("vorn-decode"), "--call", call.key, capture_});
      for (const std::string& line : SplitLines(trace.out)) {
        size_t sig = line.find(" - SIG-");
        if (sig == std::string::npos) continue;
        bool sent = line[sig + 7] == 'X';
        std::vector<uint8_t> bytes = HexToBytes(line.substr(line.find(") ", sig) + 2));
        if (bytes.size() < 3 || bytes.size() < 3u + bytes[1]) continue;
        call.messages.push_back({Hex2(bytes[2u + bytes[1]]), sent ? "out" : "in"});
      }
      calls.push_back(call);
    }
    return calls;
  }

  static IdisimRun* sim_;
  static std::string capture_;
  static std::string directory_;  // for the files the tests write
};

IdisimRun* DemoPictures::sim_ = nullptr;
std::string DemoPictures::capture_;
std::string DemoPictures::directory_;

TEST_F(DemoPictures, LadderShowsEachCallsMessages) {
  std::vector<ExpectedCall> calls = Calls();
  ASSERT_GE(calls.size(), 5u);
  ProcessResult r = RunProcess({BinaryPath("vorn-decode"), "--ladder", capture_});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::vector<std::string>> blocks(1);
  for (const std::string& line : SplitLines(r.out)) {
    EXPECT_LE(line.size(), 80u) << line;
    if (line.empty())
      blocks.emplace_back();
    else
      blocks.back().push_back(line);
  }
  ASSERT_EQ(blocks.size(), calls.size() + 1) << r.out;
  for (size_t i = 0; i < calls.size(); ++i) {
    std::string arrows, expected;
    for (const std::string& line : blocks[i])
      if (line.find("|--") != std::string::npos || line.find("|<") != std::string::npos)
        arrows += line.find("-->|") != std::string::npos ? '>' : '<';
    for (const auto& m : calls[i].messages) expected += m.second == "out" ? '>' : '<';
    EXPECT_EQ(arrows, expected) << calls[i].key << "\n" << r.out;
    EXPECT_NE(blocks[i][0].find(", " + calls[i].result), std::string::npos) << blocks[i][0];
  }
}

TEST_F(DemoPictures, ReportInTheBrowser) {
  std::vector<ExpectedCall> calls = Calls();
  ASSERT_GE(calls.size(), 5u);
  std::string report = directory_ + "/demo.html";
  ProcessResult r = RunProcess({BinaryPath("vorn-decode"), "--report", report, capture_});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The decoded lines of the first call's SETUP: its first entry in the trace of that call.
  ProcessResult trace = RunProcess({BinaryPath("vorn-decode"), "--call", calls[0].key, capture_});
  std::string setup;
  for (const std::string& entry : SplitRecords(trace.out))
    if (entry.find(" - SIG-") != std::string::npos) {
      setup = entry;
      break;
    }
  ASSERT_FALSE(setup.empty()) << trace.out;
  setup.pop_back();
  // The screenshot shows the call with advice of charge, its FACILITY opened.
  std::string charged = calls[0].key;
  int facility = 0;
  for (const ExpectedCall& c : calls)
    for (size_t m = 0; m < c.messages.size(); ++m)
      if (c.messages[m].first == "62") {
        charged = c.key;
        facility = static_cast<int>(m);
      }
  CheckInBrowser(report, ExpectJson(calls, calls[0].key, 0, setup, charged, facility),
                 std::string(VORN_BIN_DIR) + "/report-demo.png");
}

}  // namespace
