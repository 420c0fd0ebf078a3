// vorn-decode --time and --utc: the prefix's time of each entry and the call
// times of --calls in every mode, and the long options read by getopt_long's
// rules.
#include <gtest/gtest.h>

#include "support/decode_test_support.h"

using namespace decodetest;

namespace {

// Afternoon UTC, so the zones used below, two hours ahead and three and a half hours behind,
// change the clock time but not the date.
constexpr uint32_t kAt = 1797949925;  // 2026-12-22 14:32:05 UTC

// One capture record: time, then the length twice because nothing is cut off, then the data. The
// length is 4 more than the entry, for the controller word and the zero word before it.
Bytes Timed(uint32_t controller, const Bytes& entry, uint32_t seconds, uint32_t microseconds) {
  uint32_t length = static_cast<uint32_t>(entry.size() + 4);
  return U32(seconds) + U32(microseconds) + U32(length) + U32(length) + U16(controller) + U16(0) + entry;
}

// Three entries: at 14:32:05.123456, 12.345678 s later, and 0.5 s after that.
Bytes ThreeEntries() {
  // The fraction carries no second: .123456 + .345678 = .469134. The last argument of each entry
  // is the adapter's own clock, 1000 printing as 0:0001:000, and is independent of the record
  // times.
  return CaptureHeader() + Timed(1, Entry(20, 0, U16(3), 1000), kAt, 123456) +
         Timed(2, Entry(20, 0, U16(3), 2000), kAt + 12, 469134) + Timed(1, Entry(20, 0, U16(3), 3000), kAt + 12, 969134);
}

// Returns the output, or the exit code and error text on failure, so that a failed run shows its
// reason in the comparison.
std::string Decode(const std::vector<std::string>& args, const std::vector<std::string>& environment = {}) {
  std::string dir = MakeTempDirectory();
  WriteFileText(dir + "/t.pcap", ThreeEntries());
  std::vector<std::string> argv = {BinaryPath("vorn-decode")};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back(dir + "/t.pcap");
  ProcessOptions options;
  options.environment = environment;
  ProcessResult r = RunProcess(argv, options);
  if (r.exitCode != 0) return "exit " + std::to_string(r.exitCode) + ": " + r.err;
  return r.out;
}

// The controllers 1, 2, 1 are those of ThreeEntries, in file order.
std::string Lines(const std::string& a, const std::string& b, const std::string& c) {
  return "[Ctrl 1] " + a + " - L1_UP\n[Ctrl 2] " + b + " - L1_UP\n[Ctrl 1] " + c + " - L1_UP\n";
}

}  // namespace

// The third entry tells rel from delta: 12.845678 since the first record, 0.500000 since the one
// before. That one is on controller 2, so delta runs over the whole file and not per controller.
// In TZ the sign is inverted: XYZ-2 is two hours ahead of UTC, so 14:32 prints as 16:32.
TEST(TimeModes, EachModeInThePrefix) {
  struct {
    std::vector<std::string> args;
    std::vector<std::string> environment;
    std::string expected;
  } cases[] = {
      {{}, {}, Lines("0:0001:000", "0:0002:000", "0:0003:000")},
      {{"--time=adapter"}, {}, Lines("0:0001:000", "0:0002:000", "0:0003:000")},
      {{"--time=abs", "--utc"}, {}, Lines("2026-12-22 14:32:05.123", "2026-12-22 14:32:17.469", "2026-12-22 14:32:17.969")},
      {{"--time", "abs"}, {"TZ=XYZ-2"}, Lines("2026-12-22 16:32:05.123", "2026-12-22 16:32:17.469", "2026-12-22 16:32:17.969")},
      {{"--time=rel"}, {}, Lines("0.000000", "12.345678", "12.845678")},
      {{"--time=delta"}, {}, Lines("0.000000", "12.345678", "0.500000")},
  };
  for (const auto& c : cases) {
    // The default case has no arguments, so args[0] must not be read there.
    SCOPED_TRACE(c.args.empty() ? "default" : c.args[0]);
    EXPECT_EQ(Decode(c.args, c.environment), c.expected);
  }
}

TEST(TimeModes, CallTimesFollowTheMode) {
  // SETUP at +1 s, CONNECT at +2.5 s, DISCONNECT at +4 s, after a first record at 0.
  Bytes setup = Hex("08 01 01 05 04 02 88 90 70 03 80 31 32");
  Bytes connect = Hex("08 01 81 07");
  Bytes disconnect = Hex("08 01 81 45 08 02 82 90");
  // Direction 32 is a sent message and 16 a received one, which makes the call "out". The length
  // also counts the two words after it, hence the 4.
  auto sig = [](uint16_t direction, const Bytes& message) {
    return Entry(21, 2, U16(1) + U16(static_cast<uint32_t>(message.size() + 4)) + U16(direction) + U16(0) + message);
  };
  // The leading layer-1 record sets the zero point: without it SETUP would be the first record and
  // rel would start at 0.000000.
  Bytes file = CaptureHeader() + Timed(1, Entry(20, 0, U16(3)), kAt, 0) + Timed(1, sig(32, setup), kAt + 1, 0) +
               Timed(1, sig(16, connect), kAt + 2, 500000) + Timed(1, sig(16, disconnect), kAt + 4, 0);
  std::string dir = MakeTempDirectory();
  WriteFileText(dir + "/c.pcap", file);
  auto csv = [&](const std::vector<std::string>& args) {
    std::vector<std::string> argv = {BinaryPath("vorn-decode"), "--calls=csv"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(dir + "/c.pcap");
    ProcessResult r = RunProcess(argv);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Drops the CSV header line, leaving the single call.
    return r.out.substr(r.out.find('\n') + 1);
  };
  // The fields before the times are the same in every mode. So is the 0.000 after them, although
  // CONNECT and DISCONNECT are 1.5 s apart by record time.
  std::string head = "ok,1,01,out,,,12,";
  EXPECT_EQ(csv({}), head + "0:0000:000,0:0000:000,0:0000:000,0.000,16,Normal call clearing,\n");
  EXPECT_EQ(csv({"--time=abs", "--utc"}),
            head + "2026-12-22 14:32:06.000,2026-12-22 14:32:07.500,2026-12-22 14:32:09.000,0.000,16,Normal call clearing,\n");
  EXPECT_EQ(csv({"--time=rel"}), head + "1.000000,2.500000,4.000000,0.000,16,Normal call clearing,\n");
  // delta: SETUP from the first record (no call before), CONNECT from SETUP, release from CONNECT.
  EXPECT_EQ(csv({"--time=delta"}), head + "1.000000,1.500000,1.500000,0.000,16,Normal call clearing,\n");

  // JSON gives calendar times without --time=abs; --utc only selects the zone, shown as Z.
  ProcessResult json = RunProcess({BinaryPath("vorn-decode"), "--calls=json", "--utc", dir + "/c.pcap"});
  EXPECT_EQ(json.exitCode, 0) << json.err;
  EXPECT_NE(json.out.find("\"setup_time\":\"2026-12-22T14:32:06.000Z\",\"connect_time\":\"2026-12-22T14:32:07.500Z\","
                          "\"release_time\":\"2026-12-22T14:32:09.000Z\",\"file\":\"" + dir + "/c.pcap\"}\n"),
            std::string::npos)
      << json.out;
  ProcessOptions zone;
  // XYZ+3:30 lies west of UTC: 14:32:06 less 3:30 is 11:02:06, written with the offset -03:30.
  zone.environment = {"TZ=XYZ+3:30"};
  ProcessResult local = RunProcess({BinaryPath("vorn-decode"), "--calls=json", dir + "/c.pcap"}, zone);
  EXPECT_NE(local.out.find("\"setup_time\":\"2026-12-22T11:02:06.000-03:30\""), std::string::npos) << local.out;
}

TEST(TimeModes, LongOptionsFollowGetoptLong) {
  std::string rel = Lines("0.000000", "12.345678", "12.845678");
  EXPECT_EQ(Decode({"--time", "rel"}), rel);
  EXPECT_EQ(Decode({"--time=rel"}), rel);
  EXPECT_EQ(Decode({"--ti=rel"}), rel);  // a shortened name that names one option
  struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--time"}, "vorn-decode: option '--time' needs a value\n"},
      {{"--time=when"}, "vorn-decode: --time=when: the time is adapter, abs, rel or delta\n"},
      {{"--utc=yes"}, "vorn-decode: option '--utc' takes no value\n"},
      {{"--c"}, "vorn-decode: option '--c' is ambiguous\n"},
      {{"--clock"}, "vorn-decode: unknown option '--clock'\n"},
      {{"--calls=xml"}, "vorn-decode: --calls=xml: the format is table, csv or json\n"},
  };
  ProcessResult help = RunProcess({BinaryPath("vorn-decode"), "--help"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    // The file comes first so that a bare --time is the last argument; a path after it would be
    // taken as its value. The file does not exist, so the expected text also shows that options
    // are checked before a file is opened.
    std::vector<std::string> argv = {BinaryPath("vorn-decode"), "/nonexistent.pcap"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ProcessResult r = RunProcess(argv);
    EXPECT_EQ(r.exitCode, 1);
    // Only the start of the error output is compared; whatever follows the message is left open.
    EXPECT_EQ(r.err.substr(0, c.error.size()), c.error);
  }
  // An optional value only with '=': "--calls json" names a file "json".
  std::string dir = MakeTempDirectory();
  WriteFileText(dir + "/t.pcap", ThreeEntries());
  ProcessOptions inDir;
  // Both relative names resolve here, where only t.pcap exists.
  inDir.workingDirectory = dir;
  ProcessResult r = RunProcess({BinaryPath("vorn-decode"), "--calls", "json", "t.pcap"}, inDir);
  EXPECT_EQ(r.exitCode, 1);
  // The whole error output is compared: t.pcap adds no message, yet one file that cannot be opened
  // is enough for exit code 1.
  EXPECT_EQ(r.err, "vorn-decode: json: offset 0: cannot open file (No such file or directory)\n");
}
