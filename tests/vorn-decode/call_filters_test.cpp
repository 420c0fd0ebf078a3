// vorn-decode's call filters on a trace of four calls on two controllers (a
// normal call with B-channel data, a busy one, one never answered, another
// normal one): each filter prints exactly the entries of its calls, --context
// adds the neighbours, the filters choose the rows of --calls, standard input
// is read twice, and --calls=json says what the CSV says.
#include <gtest/gtest.h>

#include <set>

#include "support/decode_test_support.h"

using namespace decodetest;

namespace {

// One signalling record that holds a whole message. The leading 1 marks the last part; the first
// half of B's split SETUP has 0 there and its second half has 1. The byte count covers the
// direction word and the zero word as well as the message, so a 4-byte CONNECT is counted as 8.
Bytes Sig(uint16_t direction, const Bytes& message, uint32_t t) {
  Bytes bytes = U16(direction) + U16(0) + message;
  return Entry(kRecordSignallingPart, 2, U16(1) + U16(static_cast<uint32_t>(bytes.size())) + bytes, t);
}

// The direction word is seen from the adapter: 32 for sent, 16 for received. Which side opened the
// call lies in the message itself: the high bit of the call reference is set by the side that did
// not choose it, so Sent with 01 and Received with 81 belong to the same outgoing call.
Bytes Sent(const std::string& hex, uint32_t t) { return Sig(32, Hex(hex), t); }
Bytes Received(const std::string& hex, uint32_t t) { return Sig(16, Hex(hex), t); }

// The closing zero byte is part of the body, so the entry length counts it.
Bytes Text(const char* text, uint32_t t) { return Entry(kRecordText, 0, Bytes(text) + U8(0), t); }

// The channel number travels in the qualifier; the body is a byte count of 2 and two bytes of
// data.
Bytes BData(uint8_t channel, uint8_t type, uint32_t t) { return Entry(type, channel, U16(2) + Hex("aa bb"), t); }

// The trace; the comments number the entries.
std::vector<Record> FourCalls() {
  // A calls 5551234 from 493 on channel B1. The same bytes serve entries 1 and 2, so the D-channel
  // frame and the signalling message agree.
  Bytes setupA = Hex("08 01 01 05 04 02 88 90 18 01 89 6c 05 00 80 34 39 33 70 08 80 35 35 35 31 32 33 34");
  // B calls 5550017. These 18 bytes are split below after the sixth, inside the bearer capability
  // element, so the number is readable only once both parts are joined: the first part counts 6 +
  // 4 = 10 bytes, the second 12.
  Bytes setupB = Hex("08 01 02 05 04 02 88 90 70 08 80 35 35 35 30 30 31 37");
  // The tests name entries by their position here, so an entry put in the middle shifts the index
  // lists of EachFilterPrintsTheWholeTraceOfItsCalls.
  return {
      {1, Text("ready", 0)},                                                       // 0
      {1, Entry(kRecordDChannelSent, 0, U16(32) + Hex("00 01 00 00") + setupA, 100)},  // 1 A: the frame of its SETUP
      {1, Sig(32, setupA, 100)},                                                   // 2 A SETUP
      {1, Received("08 01 81 07", 200)},                                           // 3 A CONNECT
      {1, BData(1, kRecordBChannelSent, 300)},                                     // 4 A's channel
      {1, BData(2, kRecordBChannelSent, 300)},                                     // 5 another channel
      {1, Sent("08 01 01 45 08 02 80 90", 400)},                                   // 6 A DISCONNECT 16
      {1, BData(1, kRecordBChannelReceived, 450)},                                 // 7 after the release
      {1, Received("08 01 81 4d", 500)},                                           // 8 A RELEASE
      {1, Sent("08 01 01 5a", 600)},                                               // 9 A RELEASE COMPLETE
      // 10, 11: B's SETUP in two parts
      {1, Entry(kRecordSignallingPart, 2, U16(0) + U16(10) + U16(32) + U16(0) + setupB.substr(0, 6), 700)},
      {1, Entry(kRecordSignallingPart, 3, U16(1) + U16(static_cast<uint32_t>(setupB.size() - 6)) + setupB.substr(6), 700)},
      {1, Entry(kRecordEventPart, 2, U16(1) + U16(4) + Hex("01 02 03 04"), 750)},  // 12 a call-failed event
      {1, Received("08 01 82 45 08 02 82 91", 800)},                               // 13 B DISCONNECT 17
      {1, Sent("08 01 02 4d", 900)},                                               // 14 B RELEASE
      {1, Received("08 01 82 5a", 1000)},                                          // 15 B RELEASE COMPLETE
      {2, Received("08 01 03 05 04 02 88 90 6c 03 00 80 37 70 04 80 31 32 33", 1100)},  // 16 C SETUP
      {2, Sent("08 01 83 01", 1200)},                                              // 17 C ALERT
      {2, Text("waiting", 1300)},                                                  // 18
      {2, Received("08 01 05 05 04 02 88 90 70 07 80 39 30 30 30 31 37", 1400)},   // 19 D SETUP
      {2, Sent("08 01 85 07", 1500)},                                              // 20 D CONNECT
      {2, Received("08 01 05 45 08 02 80 90", 1600)},                              // 21 D DISCONNECT 16
      {2, Sent("08 01 85 4d", 1700)},                                              // 22 D RELEASE
      {2, Received("08 01 05 5a", 1800)},                                          // 23 D RELEASE COMPLETE
      {1, Text("done", 1900)},                                                     // 24
  };
}

// The capture on disk and the program's own unfiltered output, cut into entries. Expected texts
// are built from that output, so these tests check which entries are chosen, not how an entry is
// worded. dir must stay declared before path, which is initialised from it.
struct Fixture {
  std::string dir = MakeTempDirectory();
  std::string path = dir + "/calls.pcap";
  std::vector<std::string> entries;  // the plain text of each entry
  Fixture() {
    WriteFileText(path, Capture(FourCalls()));
    ProcessResult plain = RunProcess({BinaryPath("vorn-decode"), path});
    entries = SplitRecords(plain.out);
  }
  // Joins the texts in the order given, without a bounds check; the caller makes sure first that
  // there is one text per trace entry.
  std::string Of(const std::vector<int>& indices) const {
    std::string text;
    for (int i : indices) text += entries[static_cast<size_t>(i)];
    return text;
  }
};

// Both ends are included: Range(10, 15) gives six indices.
std::vector<int> Range(int first, int last) {
  std::vector<int> r;
  for (int i = first; i <= last; ++i) r.push_back(i);
  return r;
}

// Takes a by value, so the caller's list stays as it was. Nothing is sorted: the lists must be
// passed in trace order, the order in which the program prints.
std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

TEST(CallFilters, EachFilterPrintsTheWholeTraceOfItsCalls) {
  Fixture f;
  // Stops the test here if the split went wrong, since Of would otherwise index past the end.
  ASSERT_EQ(f.entries.size(), FourCalls().size());
  // Entry 5 is left out because it is on channel 2 while A has B1, and entry 7 because it follows
  // A's DISCONNECT.
  std::vector<int> a = {1, 2, 3, 4, 6, 8, 9};
  // B takes in both halves of its SETUP and the event at 12. C ends with its ALERT, so it stays
  // open.
  std::vector<int> b = Range(10, 15), c = {16, 17}, d = Range(19, 23);
  // Several filters must all hold: cause 16 alone gives A and D, with --ctrl 2 only D. The number
  // 17 finds 5550017 and 900017, while 0001234 does not find 5551234 although the last four digits
  // agree. Context counts entries of the same controller: around B (10 to 15), --context=2 adds 8
  // and 9 before it, then skips 16 to 23 on controller 2 and adds 24.
  struct {
    std::vector<std::string> args;
    std::vector<int> entries;
  } cases[] = {
      {{"--failed"}, b},
      {{"--call", "1:01"}, a},
      {{"--call=1:1:out"}, a},
      {{"--call", "1:01:in"}, {}},
      {{"--call", "2:03:in"}, c},
      {{"--number", "17"}, Join(b, d)},
      {{"--number=5551234"}, a},
      {{"--number", "0001234"}, {}},
      {{"--cause", "17"}, b},
      {{"--cause", "16"}, Join(a, d)},
      {{"--ctrl", "2"}, Join(c, d)},
      {{"--ctrl", "2", "--cause", "16"}, d},
      {{"--failed", "--ctrl", "2"}, {}},
      {{"--ctrl", "2", "--context", "1"}, Join(Join(c, {18}), d)},
      {{"--call", "1:02", "--context=2"}, Join(Join({8, 9}, b), {24})},
  };
  // Inside the loop c is the case at hand and hides the index list c above.
  for (const auto& c : cases) {
    std::string name;
    for (const std::string& arg : c.args) name += arg + " ";
    SCOPED_TRACE(name);
    std::string expected = f.Of(c.entries);
    std::vector<std::string> argv = {BinaryPath("vorn-decode")};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    argv.push_back(f.path);
    ProcessResult r = RunProcess(argv);
    // A filter that matches no call is still a success, with empty output.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, expected);
  }
}

TEST(CallFilters, FiltersChooseTheRowsOfTheCallsAndReadStandardInputTwice) {
  Fixture f;
  ProcessResult all = RunProcess({BinaryPath("vorn-decode"), "--calls", f.path});
  // The failed call is B, the open one C.
  EXPECT_NE(all.out.find("4 calls, 1 failed, 1 open\n"), std::string::npos) << all.out;
  ProcessResult failed = RunProcess({BinaryPath("vorn-decode"), "--calls", "--failed", f.path});
  EXPECT_NE(failed.out.find("\nFAILED     1  02  out"), std::string::npos) << failed.out;
  // The totals count the chosen rows, not the whole trace.
  EXPECT_NE(failed.out.find("1 call, 1 failed, 0 open\n"), std::string::npos) << failed.out;

  ProcessOptions piped;
  // A pipe cannot be rewound, yet A's cause is known only at entry 6 while its output begins with
  // entry 1. The program must therefore keep what it read from standard input to go over it again.
  piped.input = ReadFileText(f.path);
  ProcessResult fromPipe = RunProcess({BinaryPath("vorn-decode"), "--cause", "16", "-"}, piped);
  ProcessResult fromFile = RunProcess({BinaryPath("vorn-decode"), "--cause", "16", f.path});
  EXPECT_EQ(fromPipe.exitCode, 0) << fromPipe.err;
  EXPECT_EQ(fromPipe.out, fromFile.out);
  // Two empty outputs would also be equal, so this makes sure that something was printed.
  EXPECT_NE(fromPipe.out, "");
}

TEST(CallFilters, RefusedValuesAndCombinations) {
  Fixture f;
  struct {
    std::vector<std::string> args;
    // The start of the expected error output; whatever follows it is not compared.
    std::string error;
  } cases[] = {
      {{"--call", "1"}, "vorn-decode: --call 1: give CTRL:CR[:in|out]"},
      {{"--call", "1:zz"}, "vorn-decode: --call 1:zz: give CTRL:CR[:in|out]"},
      {{"--call", "1:01:up"}, "vorn-decode: --call 1:01:up: give CTRL:CR[:in|out]"},
      {{"--cause", "200"}, "vorn-decode: --cause 200: give a cause value from 0 to 127"},
      {{"--ctrl", "-1"}, "vorn-decode: --ctrl -1: give a controller number"},
      {{"--context", "2"}, "vorn-decode: --context goes with --call, --failed, --number, --cause or --ctrl"},
      {{"--failed", "--context", "1", "--pcapng", f.dir + "/x.pcapng"},
       "vorn-decode: --pcapng writes the entries of the chosen calls, not with --context"},
      {{"--failed", "--context", "1", "-w", f.dir + "/x.pcap"},
       "vorn-decode: -w writes the entries of the chosen calls, not with --context"},
      {{"--failed=yes"}, "vorn-decode: option '--failed' takes no value"},
      {{"--c", "1"}, "vorn-decode: option '--c' is ambiguous"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::vector<std::string> argv = {BinaryPath("vorn-decode")};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // The capture is a valid one, so a refusal comes from the options and not from the input.
    argv.push_back(f.path);
    ProcessResult r = RunProcess(argv);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.substr(0, c.error.size()), c.error) << r.err;
  }
}

TEST(CallFilters, JsonLinesSayWhatTheCsvSays) {
  Fixture f;
  std::string script = f.dir + "/compare.py";
  // The script pairs rows and objects by position. An empty cell must be null, durations may
  // differ by less than 1e-9, and other values are compared as text, so a JSON number 1 equals the
  // cell "1".
  WriteFileText(script,
                "import csv, json, sys\n"
                "rows = list(csv.DictReader(open(sys.argv[1], newline='')))\n"
                "objects = [json.loads(line) for line in open(sys.argv[2])]\n"
                "assert len(rows) == len(objects) == 4, (len(rows), len(objects))\n"
                "for row, obj in zip(rows, objects):\n"
                "    for key, cell in row.items():\n"
                "        value = obj[key]\n"
                "        if cell == '':\n"
                "            assert value is None, (key, value)\n"
                "        elif key == 'duration':\n"
                "            assert abs(value - float(cell)) < 1e-9, (key, value, cell)\n"
                "        else:\n"
                "            assert str(value) == cell, (key, value, cell)\n"
                "    for key in ('setup_time', 'connect_time', 'release_time'):\n"
                "        assert obj[key] is None or obj[key].endswith('Z'), obj[key]\n"
                "print('same')\n");
  ProcessResult csv = RunProcess({BinaryPath("vorn-decode"), "--calls=csv", f.path});
  // Only this run gets --utc, and the script compares the times as text, so the CSV has to show
  // the same UTC times without it.
  ProcessResult json = RunProcess({BinaryPath("vorn-decode"), "--calls=json", "--utc", f.path});
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  ASSERT_EQ(json.exitCode, 0) << json.err;
  WriteFileText(f.dir + "/calls.csv", csv.out);
  WriteFileText(f.dir + "/calls.json", json.out);
  ProcessResult compared = RunProcess({"/usr/bin/python3", script, f.dir + "/calls.csv", f.dir + "/calls.json"});
  EXPECT_EQ(compared.exitCode, 0) << compared.err;
  // The script prints this after its last assertion, so it also proves that the comparison ran to
  // its end.
  EXPECT_EQ(compared.out, "same\n");
  // The earliest SETUP has the entry time stamp 100, so a setup time of .000 is not that stamp
  // read as a date.
  EXPECT_NE(json.out.find("\"setup_time\":\"1970-01-01T00:00:00.000Z\""), std::string::npos) << json.out;
}

TEST(CallFilters, CallsBeyondTheTableAreCounted) {
  // 65,538 calls: SETUPs on three controllers, 21,846 call references each.
  Bytes file = CaptureHeader();
  for (uint32_t i = 0; i < 65538; ++i) {
    // References run from 1 to 21846, which fits the 15 bits of a two-byte reference and leaves
    // the high bit clear, so each SETUP opens an outgoing call. No call is ever released, so they
    // all stay open at once.
    uint32_t reference = i / 3 + 1;
    Bytes setup = Hex("08 02") + U16BE(reference) + Hex("05");
    file += CaptureRecord(Record{i % 3, Sig(32, setup, i)});
  }
  std::string dir = MakeTempDirectory();
  WriteFileText(dir + "/many.pcap", file);
  ProcessResult summary = RunProcess({BinaryPath("vorn-decode"), "--calls=csv", dir + "/many.pcap"});
  EXPECT_EQ(summary.exitCode, 0) << summary.err;
  EXPECT_EQ(std::count(summary.out.begin(), summary.out.end(), '\n'), 65537);  // the header and 65,536 rows
  // The two past the limit are i = 65536 and 65537. The notice goes to the error output, so the
  // CSV holds nothing but its rows.
  EXPECT_EQ(summary.err, "vorn-decode: more than 65536 calls open at once: 2 not shown\n");
  ProcessResult filtered = RunProcess({BinaryPath("vorn-decode"), "--ctrl", "1", dir + "/many.pcap"});
  EXPECT_EQ(filtered.exitCode, 0) << filtered.err;
  // Of those two, i = 65536 falls on controller 1 (65536 % 3 = 1), which leaves 21846 - 1 = 21845
  // matching calls, each with its SETUP as the only entry.
  EXPECT_EQ(filtered.err,
            "vorn-decode: more than 65536 calls open at once: 2 calls not followed\n"
            "vorn-decode: 21845 matching calls of 65536, 21845 entries printed\n");
}
