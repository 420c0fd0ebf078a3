// vorn-decode on more calls than its tables hold at once: a day of calls
// one after another is analysed whole in every mode, with no note, and
// findings past the table's size are all written (where a table must bound
// them, the mode says how many were left out); when more calls than the
// table holds are open at the same time, every mode's note counts the calls
// left out, not their messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/decode_test_support.h"

using namespace decodetest;

namespace {

constexpr uint32_t kTableCalls = 65536;
constexpr uint32_t kManyCalls = 70000;  // 4,464 past the table

Bytes Sig(uint16_t direction, const Bytes& message, uint32_t t) {
  Bytes bytes = U16(direction) + U16(0) + message;
  return Entry(kRecordSignallingPart, 2, U16(1) + U16(static_cast<uint32_t>(bytes.size())) + bytes, t);
}

// A Q.931 message with a two-octet call reference.
Bytes Message(uint32_t reference, bool fromChooser, uint8_t type, const Bytes& elements = "") {
  return Hex("08 02") + U8((fromChooser ? 0 : 0x80) | (reference >> 8 & 0x7F)) + U8(reference) + U8(type) + elements;
}

Bytes SetupElements() { return Hex("04 02 88 90 18 01 89 70 03 80 35 35"); }

struct Files {
  std::string dir;
  std::string path;
  ~Files() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

void Write(Files& f, const Bytes& file) {
  f.dir = MakeTempDirectory();
  f.path = f.dir + "/calls.pcap";
  WriteFileText(f.path, file);
}

// kManyCalls busy calls one after another on controller 1: SETUP, DISCONNECT
// with cause 17, RELEASE, RELEASE COMPLETE; each raises one finding (call-failed).
Bytes DayOfBusyCalls() {
  Bytes file = CaptureHeader();
  uint32_t t = 0;
  for (uint32_t i = 0; i < kManyCalls; ++i) {
    uint32_t reference = 1 + i % 1000;
    file += CaptureRecord(Record{1, Sig(32, Message(reference, true, 0x05, SetupElements()), t++)}, i / 100);
    file += CaptureRecord(Record{1, Sig(16, Message(reference, false, 0x45, Hex("08 02 82 91")), t++)}, i / 100);
    file += CaptureRecord(Record{1, Sig(32, Message(reference, true, 0x4D), t++)}, i / 100);
    file += CaptureRecord(Record{1, Sig(16, Message(reference, false, 0x5A), t++)}, i / 100);
  }
  return file;
}

// kManyCalls calls of five messages each, all open at once on three
// controllers: the SETUPs first, then CALL PROCEEDING, ALERTING, CONNECT and
// CONNECT ACKNOWLEDGE of each.
Bytes CallsOpenAtOnce() {
  Bytes file = CaptureHeader();
  for (uint32_t i = 0; i < kManyCalls; ++i)
    file += CaptureRecord(Record{i % 3, Sig(32, Message(i / 3 + 1, true, 0x05, SetupElements()), i)});
  const uint8_t answers[] = {0x02, 0x01, 0x07};
  for (uint32_t i = 0; i < kManyCalls; ++i) {
    for (uint8_t type : answers) file += CaptureRecord(Record{i % 3, Sig(16, Message(i / 3 + 1, false, type), i)});
    file += CaptureRecord(Record{i % 3, Sig(32, Message(i / 3 + 1, true, 0x0F), i)});
  }
  return file;
}

// 40,000 calls, each with two findings: a DISCONNECT without its cause
// (missing-ie) and the call's failure (call-failed).
Bytes CallsOfTwoFindings() {
  Bytes file = CaptureHeader();
  uint32_t t = 0;
  for (uint32_t i = 0; i < 40000; ++i) {
    uint32_t reference = 1 + i % 1000;
    file += CaptureRecord(Record{1, Sig(32, Message(reference, true, 0x05, SetupElements()), t++)});
    file += CaptureRecord(Record{1, Sig(16, Message(reference, false, 0x45), t++)});
    file += CaptureRecord(Record{1, Sig(32, Message(reference, true, 0x4D), t++)});
    file += CaptureRecord(Record{1, Sig(16, Message(reference, false, 0x5A), t++)});
  }
  return file;
}

size_t Count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
  return n;
}

std::string ReadText(const std::string& path) {
  ProcessResult r = RunProcess({"/bin/cat", path});
  return r.out;
}

TEST(DayOfCalls, EveryCallOfTheDayIsAnalysed) {
  Files f;
  Write(f, DayOfBusyCalls());
  std::string decode = BinaryPath("vorn-decode");

  ProcessResult csv = RunProcess({decode, "--calls=csv", f.path});
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  EXPECT_EQ(csv.err, "");
  EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), kManyCalls + 1);
  // The last call: call reference 1000, in order after all the others.
  EXPECT_EQ(csv.out.substr(csv.out.rfind('\n', csv.out.size() - 2) + 1, 20), "FAILED,1,03e8,out,B1");

  ProcessResult table = RunProcess({decode, "--calls", f.path});
  ASSERT_EQ(table.exitCode, 0) << table.err;
  EXPECT_EQ(table.err, "");
  EXPECT_NE(table.out.find("\n70000 calls, 70000 failed, 0 open\n"), std::string::npos);

  ProcessResult failed = RunProcess({decode, "--failed", f.path});
  ASSERT_EQ(failed.exitCode, 0) << failed.err;
  EXPECT_EQ(failed.err, "vorn-decode: 70000 matching calls of 70000, 280000 entries printed\n");

  // Findings past the size of the table of findings: every one written.
  ProcessResult expert = RunProcess({decode, "--expert", f.path});
  ASSERT_EQ(expert.exitCode, 0) << expert.err;
  EXPECT_EQ(expert.err, "");
  EXPECT_NE(expert.out.find("\ncall-failed: 70000\n70000 findings: 0 errors, 0 warnings, 70000 notes\n"),
            std::string::npos)
      << expert.out.substr(expert.out.size() > 300 ? expert.out.size() - 300 : 0);
  EXPECT_EQ(Count(expert.out, " note call-failed 1:03e8:out "), kManyCalls / 1000);

  ProcessResult json = RunProcess({decode, "--expert", "--json", f.path});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  EXPECT_EQ(json.err, "");
  EXPECT_EQ(Count(json.out, "\"code\":\"call-failed\""), kManyCalls);

  ProcessResult verbose = RunProcess({decode, "-V", "--expert", f.path});
  ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
  EXPECT_EQ(verbose.err, "");
  EXPECT_EQ(Count(verbose.out, " note call-failed "), kManyCalls);

  // The ladders of all calls, each with its finding under its last arrow.
  ProcessResult ladder = RunProcess({decode, "--ladder", "--expert", f.path});
  ASSERT_EQ(ladder.exitCode, 0) << ladder.err;
  EXPECT_EQ(ladder.err, "");
  EXPECT_EQ(Count(ladder.out, "\nCtrl 1: "), kManyCalls - 1);  // the first begins the text
  EXPECT_EQ(Count(ladder.out, "! note call-failed: "), kManyCalls);
  EXPECT_NE(ladder.out.find("\n70000 calls, 70000 failed, 0 open\n"), std::string::npos);

  // The report's table holds the first 65,536 calls, and says so; its summary counts them all.
  ProcessResult report = RunProcess({decode, "--report", f.dir + "/page.html", f.path});
  ASSERT_EQ(report.exitCode, 0) << report.err;
  EXPECT_NE(ReadText(f.dir + "/page.html").find(">70000 calls, 70000 failed, 0 open (more than 65536: 4464 not shown)<"),
            std::string::npos);
}

TEST(DayOfCalls, TheNoteCountsTheCallsOpenPastTheTable) {
  Files f;
  Write(f, CallsOpenAtOnce());
  std::string decode = BinaryPath("vorn-decode");
  const std::string past = std::to_string(kManyCalls - kTableCalls);  // 4,464 calls (of 22,320 messages)
  struct Case {
    std::vector<std::string> args;
    std::string note;
  };
  const Case cases[] = {
      {{"--calls=csv"}, "vorn-decode: more than 65536 calls open at once: " + past + " not shown\n"},
      {{"--expert"}, "vorn-decode: more than 65536 calls open at once: " + past + " not followed\n"},
      {{"--ctrl", "1"}, "vorn-decode: more than 65536 calls open at once: " + past + " calls not followed\n"},
      {{"--ladder", "--ctrl", "7"}, "vorn-decode: more than 65536 calls open at once: " + past + " not shown\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {decode};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    argv.push_back(f.path);
    ProcessResult r = RunProcess(argv);
    EXPECT_EQ(r.exitCode, 0) << c.args[0] << ": " << r.err;
    EXPECT_EQ(r.err.substr(0, c.note.size()), c.note) << c.args[0];
  }
  ProcessResult report = RunProcess({decode, "--ctrl", "7", "--report", f.dir + "/page.html", f.path});
  EXPECT_EQ(report.exitCode, 0) << report.err;
  EXPECT_NE(ReadText(f.dir + "/page.html").find("(more than 65536: " + past + " not shown)"), std::string::npos);
}

TEST(DayOfCalls, FindingsPastATableAreCounted) {
  // 80,000 findings: where a table of 65,536 holds them, the mode says how many were left out.
  Files f;
  Write(f, CallsOfTwoFindings());
  std::string decode = BinaryPath("vorn-decode");
  ProcessResult expert = RunProcess({decode, "--expert", f.path});
  ASSERT_EQ(expert.exitCode, 0) << expert.err;
  EXPECT_EQ(expert.err, "");
  EXPECT_NE(expert.out.find("\n80000 findings: 40000 errors, 0 warnings, 40000 notes\n"), std::string::npos);
  ProcessResult ladder = RunProcess({decode, "--ladder", "--expert", f.path});
  ASSERT_EQ(ladder.exitCode, 0) << ladder.err;
  EXPECT_EQ(ladder.err, "vorn-decode: more than 65536 findings of a window of 65536 calls: 14464 not shown\n");
  EXPECT_EQ(Count(ladder.out, "\n              |                      | ! "), 65536u);
  ProcessResult report = RunProcess({decode, "--expert", "--report", f.dir + "/page.html", f.path});
  ASSERT_EQ(report.exitCode, 0) << report.err;
  EXPECT_NE(ReadText(f.dir + "/page.html").find(">more than 65536 findings: 14464 not shown<"), std::string::npos);
}

}  // namespace
