// vorn-decode --follow on a capture that grows while it runs: the entries
// printed once each, in order, though records arrive cut in pieces; the
// no-answer finding of an unanswered SETUP on time while the file stays
// silent; the end at a quit signal, and when the file is replaced, removed
// or written anew, each said in one line; what needs the whole file refused.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "export_test_support.h"

namespace {

using namespace exporttest;

// SETUP for call reference 2, from 10 to 5550001; the network's answers.
const char kSetup[] = "0801020504038090a31801836c040080313070088035353530303031";
const char kCallProceeding[] = "0801820218018a";
const char kAlerting[] = "08018201";
const char kConnect[] = "08018207";

// Sanitized builds run several times slower.
#ifdef VORN_SANITIZED_BUILD
constexpr double kSlowdown = 3;
#else
constexpr double kSlowdown = 1;
#endif

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void Append(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The capture of the records as vorn -p writes it.
std::string CaptureOf(const std::string& dir, const std::vector<Record>& records) {
  std::string path = dir + "/whole.pcap";
  EXPECT_TRUE(WriteCapture(path, records));
  std::string bytes = ReadFileBytes(path);
  std::remove(path.c_str());
  return bytes;
}

struct Followed {
  std::string dir = MakeTempDirectory();
  std::string path = dir + "/live.pcap";
  StartedProcess process;

  void Start(const std::vector<std::string>& options, const std::string& first) {
    WriteFileText(path, first);
    std::vector<std::string> argv = {BinaryPath("vorn-decode"), "--follow"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(path);
    process = StartProcess(argv);
  }
  std::string Out() const { return ReadFileBytes(process.outPath); }
  bool WaitOut(const std::string& part, int seconds = 10) const {
    return WaitUntil([&] { return Out().find(part) != std::string::npos; }, seconds);
  }
  ~Followed() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

// The entries of a call in pieces: the file header cut, a record cut across
// two writes with a pause between, the last record cut when the run ends.
// Each mode prints exactly what it prints for the whole file.
TEST(Follow, EntriesAppendedInPiecesPrintOnceInOrder) {
  Trace t;
  t.Message(0, true, kSetup);
  t.Message(40, false, kCallProceeding);
  t.Message(900, false, kAlerting, true, true);
  t.Message(2500, false, kConnect);
  for (const std::vector<std::string>& mode : std::vector<std::vector<std::string>>{{}, {"--json"}, {"-V", "--expert"}}) {
    SCOPED_TRACE(mode.empty() ? "text" : mode[0]);
    Followed f;
    std::string whole = CaptureOf(f.dir, t.records);
    std::string wholePath = f.dir + "/whole.pcap";
    WriteFileText(wholePath, whole);
    std::vector<std::string> argv = {BinaryPath("vorn-decode")};
    argv.insert(argv.end(), mode.begin(), mode.end());
    argv.push_back(wholePath);
    ProcessResult expected = RunProcess(argv);
    ASSERT_EQ(expected.exitCode, 0) << expected.err;
    // The first records' text, to know when they are through.
    std::vector<Record> firstTwo(t.records.begin(), t.records.begin() + 2);
    argv.back() = f.dir + "/first.pcap";
    ASSERT_TRUE(WriteCapture(argv.back(), firstTwo));
    ProcessResult firstText = RunProcess(argv);
    size_t firstRecords = ReadFileBytes(argv.back()).size();
    ASSERT_LT(firstRecords + 10, whole.size());

    f.Start(mode, whole.substr(0, 10));  // the file header cut
    Pause(150);
    Append(f.path, whole.substr(10, firstRecords + 7 - 10));
    ASSERT_TRUE(f.WaitOut(firstText.out.substr(firstText.out.size() - 20))) << f.Out();
    Pause(300);  // the third record waits with 7 bytes of it there
    EXPECT_EQ(f.Out(), firstText.out);
    size_t cut = whole.size() - 9;
    Append(f.path, whole.substr(firstRecords + 7, cut - firstRecords - 7));
    Pause(250);
    Append(f.path, whole.substr(cut, 9));
    ASSERT_TRUE(WaitUntil([&] { return f.Out().size() >= expected.out.size(); }, 10)) << f.Out();
    Append(f.path, whole.substr(24, 11));  // the next record cut: never complete
    Pause(200);
    SignalProcess(f.process, SIGTERM);
    ProcessResult r = WaitProcess(f.process, 10);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, expected.out);
    EXPECT_EQ(r.err, "vorn-decode: " + f.path + ": following ends at a quit signal\n");
  }
}

// An unanswered SETUP and then silence: the finding within T303 + 1 s of
// the SETUP's arrival, though nothing follows it in the file; a quit signal
// then ends the list with its counts.
TEST(Follow, UnansweredSetupFindingOnTime) {
  for (const std::vector<std::string>& mode : std::vector<std::vector<std::string>>{{"--expert"}, {"--expert", "--json"}}) {
    SCOPED_TRACE(mode.back());
    Trace t;
    t.Message(0, true, kSetup);
    Followed f;
    std::string whole = CaptureOf(f.dir, t.records);
    std::vector<std::string> options = mode;
    options.insert(options.end(), {"--timer", "T303=1"});
    f.Start(options, whole.substr(0, 24));
    Pause(200);
    Append(f.path, whole.substr(24));
    auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(f.WaitOut("no-answer", 15)) << f.Out();
    double seconds = SecondsSince(sent);
    EXPECT_GE(seconds, 0.95);
    EXPECT_LT(seconds, 1.0 + 1.0 * kSlowdown);
    SignalProcess(f.process, SIGINT);
    ProcessResult r = WaitProcess(f.process, 10);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "vorn-decode: " + f.path + ": following ends at a quit signal\n");
    const std::string finding = mode.size() == 1 ? " - error no-answer 1:02:out SETUP at " : "\"code\":\"no-answer\"";
    size_t at = r.out.find(finding);
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(finding, at + 1), std::string::npos) << r.out;
    if (mode.size() == 1) {
      EXPECT_NE(r.out.find(" had no answer within T303 (1 s); not sent again\n"), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("\nno-answer: 1\n1 finding: 1 error, 0 warnings, 0 notes\n"), std::string::npos) << r.out;
    } else {
      EXPECT_NE(r.out.find("\"code\":\"no-answer\""), std::string::npos) << r.out;
    }
  }
}

// Another file at the name, no file, the file written anew: the run ends
// (exit code 0) with one line that says which.
TEST(Follow, ReplacedFileEndsTheRun) {
  Trace t;
  t.Message(0, true, kSetup);
  struct Case {
    const char* name;
    void (*change)(const std::string& path, const std::string& whole);
    const char* says;
  };
  const Case cases[] = {
      {"rotated",
       [](const std::string& path, const std::string& whole) {
         WriteFileText(path + ".new", whole);
         std::rename((path + ".new").c_str(), path.c_str());
       },
       ": another file has its name now (rotated): following ends\n"},
      {"removed", [](const std::string& path, const std::string&) { std::remove(path.c_str()); },
       ": the file was removed: following ends\n"},
      {"written anew", [](const std::string& path, const std::string& whole) { WriteFileText(path, whole.substr(0, 24)); },
       ": the file shrank below the "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Followed f;
    std::string whole = CaptureOf(f.dir, t.records);
    f.Start({}, whole);
    ASSERT_TRUE(f.WaitOut("SETUP")) << f.Out();
    c.change(f.path, whole);
    auto changed = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitUntil([&] { return !ProcessRunning(f.process); }, 10));
    EXPECT_LT(SecondsSince(changed), 2.0 * kSlowdown);
    ProcessResult r = WaitProcess(f.process, 5);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err.rfind("vorn-decode: " + f.path + c.says, 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
}

// One named file, and no mode that needs the whole file.
TEST(Follow, RefusesWhatNeedsTheWholeFile) {
  Followed f;
  WriteFileText(f.path, "");
  const std::vector<std::vector<std::string>> refused = {
      {"--calls"},           {"--ladder"},  {"--report", f.dir + "/r.html"}, {"--pcapng", f.dir + "/o.pcapng"},
      {"--failed"},          {"--ctrl", "1"}, {"-"},                          {f.path},
  };
  for (const std::vector<std::string>& options : refused) {
    SCOPED_TRACE(options[0]);
    std::vector<std::string> argv = {BinaryPath("vorn-decode"), "--follow"};
    argv.insert(argv.end(), options.begin(), options.end());
    if (options[0] != "-") argv.push_back(f.path);
    ProcessResult r = RunProcess(argv);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("vorn-decode: --follow ", 0), 0u) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // A file that is not there is a fault, as without --follow.
  ProcessResult r = RunProcess({BinaryPath("vorn-decode"), "--follow", f.dir + "/none.pcap"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("cannot open file"), std::string::npos) << r.err;
}

}  // namespace
