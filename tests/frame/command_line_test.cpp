/*
 * Runs the command line pass in-process on made-up arguments and compares what it leaves behind.
 * Parse resets the shared traceSettings, builds an argv and returns the outcome; the tests then
 * read the globals traceSettings, liveExpertOptions and controlStream, which hold the state of the
 * latest Parse only. Argument files are written to a temporary directory and passed with -@. The
 * number readers and the trace number parser are also called directly, for limits that are hard to
 * see through the options.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/command_line.h"
#include "frame/expert_options.h"
#include "frame/number_text.h"
#include "frame/trace_number.h"
#include "support/run_process.h"

namespace {
// The settings are global, so each call starts from the defaults and tests do not depend on their
// order. The strings behind argv end with this call, so a name that a test reads afterwards has to
// be a copy kept by the parser.
CommandLineOutcome Parse(std::vector<std::string> args) {
  ResetTraceSettings();
  controlStream = stdout;
  traceStream = nullptr;
  // The pass expects the program name in front, as main gets it.
  std::vector<const char*> argv = {"vorn"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return RunCommandLinePass(static_cast<int>(argv.size()), argv.data());
}

// The digits are taken by their length, without relying on a terminating zero; an open end of a
// range has length 0 and gives an empty string.
std::string Low(const TraceNumberRange& r) { return std::string(r.lowDigits, r.lowLength); }
std::string High(const TraceNumberRange& r) { return std::string(r.highDigits, r.highLength); }
}  // namespace

// The defaults that carry a meaning of their own: the ring size has a marker for "not given", and
// the mask has all bits on while its Set flag is off, so a default can be told from a value the
// user typed.
TEST(CommandLine, NoArgumentsKeepEveryDefault) {
  ASSERT_EQ(Parse({}), kCommandLineRun);
  const TraceSettings& s = traceSettings;
  EXPECT_TRUE(s.bChannelTrace && s.dChannelEvents && s.stringTrace && s.debugTrace && s.traceAll);
  EXPECT_FALSE(s.facilityTrace || s.bChannelMaskSet || s.audioMaskSet || s.eyeMaskSet || s.hasTraceFileName);
  EXPECT_EQ(s.bChannelMask, 0xFFFFFFFFu);
  EXPECT_EQ(s.bTraceLength, 30);
  EXPECT_EQ(s.ringSegmentBytes, kRingSegmentUnset);
  EXPECT_EQ(s.historyBytes, 0u);
  EXPECT_EQ(s.traceNumberCount, 0);
  EXPECT_EQ(controlStream, stdout);
}

// Each row names the member an option fills. For -x the number is in units of 1024 bytes with a
// floor of 8: -x3 gives 8192 and -x9 gives 9216. 4194303 * 1024 is 4294966272 and still fits 32
// bits, while 4194304 * 1024 would wrap to 0, hence the ceiling. The masks are read as
// hexadecimal, give 0 without a digit, and all ones when the number is too large.
TEST(CommandLine, NumbersOfTheOptions) {
  struct Case {
    const char* arg;
    uint32_t TraceSettings::*field;
    uint32_t value;
  } cases[] = {
      {"-w0", &TraceSettings::ringSegmentBytes, 32768},
      {"-w512", &TraceSettings::ringSegmentBytes, 131072},
      {"-w999999", &TraceSettings::ringSegmentBytes, 67108864},
      {"-w-1", &TraceSettings::ringSegmentBytes, 67108864},
      {"-x", &TraceSettings::historyBytes, 8192},
      {"-x3", &TraceSettings::historyBytes, 8192},
      {"-x7", &TraceSettings::historyBytes, 8192},
      {"-x8", &TraceSettings::historyBytes, 8192},
      {"-x9", &TraceSettings::historyBytes, 9216},
      {"-x64", &TraceSettings::historyBytes, 65536},
      {"-x4194302", &TraceSettings::historyBytes, 4194302u * 1024},
      {"-x4194303", &TraceSettings::historyBytes, 4194303u * 1024},
      // Out of the 32-bit byte range: the largest history that fits.
      {"-x4194304", &TraceSettings::historyBytes, 4194303u * 1024},
      {"-x-1", &TraceSettings::historyBytes, 4194303u * 1024},
      {"-#", &TraceSettings::bChannelMask, 0},
      {"-#zz", &TraceSettings::bChannelMask, 0},
      {"-#ff", &TraceSettings::bChannelMask, 0xff},
      {"-#0x1F", &TraceSettings::bChannelMask, 0x1f},
      {"-#123456789", &TraceSettings::bChannelMask, 0xFFFFFFFFu},
      {"-*3", &TraceSettings::audioMask, 3},
      {"-$c0", &TraceSettings::eyeMask, 0xc0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Parse({c.arg}), kCommandLineRun) << c.arg;
    EXPECT_EQ(traceSettings.*c.field, c.value) << c.arg;
  }
  Parse({"-#zz", "-*", "-$1"});
  // A mask of 0 can come from "-#", "-#zz" or "-#0", so the value cannot show whether the option
  // was there. The Set flags do, even when no digit could be read.
  EXPECT_TRUE(traceSettings.bChannelMaskSet && traceSettings.audioMaskSet && traceSettings.eyeMaskSet);
}

// Text behind a plain switch does not matter, as with -dxyz. The adapter number keeps 16 bits, so
// 70000 becomes 70000 - 65536 = 4464. The length of -l is stored as a request, apart from
// bTraceLength.
TEST(CommandLine, SwitchesLengthsAndNames) {
  ASSERT_EQ(Parse({"-b", "-dxyz", "-s", "-t", "-e", "-q", "-1", "-m", "-n", "-l3000", "-c70000", "-fout.txt", "-pcap.bin"}),
            kCommandLineRun);
  const TraceSettings& s = traceSettings;
  EXPECT_FALSE(s.bChannelTrace || s.dChannelEvents || s.stringTrace || s.debugTrace || s.traceAll);
  EXPECT_TRUE(s.facilityTrace);
  EXPECT_EQ(s.bTraceLengthRequest, 3000);
  EXPECT_EQ(s.adapterNumber, 4464);
  EXPECT_STREQ(s.traceFileName, "out.txt");
  EXPECT_TRUE(s.hasCaptureFileName);
  EXPECT_STREQ(s.captureFileName, "cap.bin");
  std::string longName = "-f" + std::string(300, 'n');
  Parse({longName});
  // A name is cut at 255 characters rather than refused.
  EXPECT_EQ(std::string(traceSettings.traceFileName), std::string(255, 'n'));
}

// -o gives direction 1 and -i direction 0, and bare words after either join the list with the same
// direction. A number without '-' is a range of one, with low and high alike; "-5" and "5-" leave
// one end empty, which means no limit on that side.
TEST(CommandLine, TraceNumberLists) {
  ASSERT_EQ(Parse({"-o123", "456-789", "-i", "555", "-o-5", "-o5-"}), kCommandLineRun);
  const TraceSettings& s = traceSettings;
  // ASSERT, because the loop below reads five entries.
  ASSERT_EQ(s.traceNumberCount, 5);
  struct Expect {
    int direction;
    const char* low;
    const char* high;
  } expected[] = {{1, "123", "123"}, {1, "456", "789"}, {0, "555", "555"}, {1, "", "5"}, {1, "5", ""}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(s.traceNumbers[i].direction, expected[i].direction) << i;
    EXPECT_EQ(Low(s.traceNumbers[i]), expected[i].low) << i;
    EXPECT_EQ(High(s.traceNumbers[i]), expected[i].high) << i;
  }
  // An option ends the list: the last bare word is the trace file name.
  ASSERT_EQ(Parse({"-o", "-b", "42"}), kCommandLineRun);
  EXPECT_EQ(traceSettings.traceNumberCount, 0);
  EXPECT_STREQ(traceSettings.traceFileName, "42");

  TraceNumberRange r;
  ParseTraceNumber((std::string(60, '1') + "-" + std::string(50, '2')).c_str(), &r, 0);
  EXPECT_EQ(Low(r), std::string(48, '1'));  // cut at 48, the '-' is never reached
  EXPECT_EQ(High(r), std::string(48, '1'));
  // 48 digits are kept whole; the 49th is cut.
  for (size_t digits : {48u, 49u}) {
    // With 48 the text is 47 threes and a 9, then the '-' and its counterpart of fours. With 49 it
    // is 48 threes and a 9: the 9 is the digit that gets cut, the '-' is not reached, and high
    // becomes a copy of low. The closing 9 shows whether the last digit was kept.
    ParseTraceNumber((std::string(digits - 1, '3') + "9-" + std::string(digits - 1, '4') + "9").c_str(), &r, 0);
    std::string kept = digits == 48 ? "9" : "";
    EXPECT_EQ(Low(r), std::string(digits - 1 < 48 ? digits - 1 : 48, '3') + kept) << digits;
    EXPECT_EQ(High(r), digits == 48 ? std::string(47, '4') + "9" : Low(r)) << digits;
  }
}

// The list holds 128 ranges. One more word ends the pass with a failure instead of being dropped
// silently.
TEST(CommandLine, OneHundredTwentyEightNumbersAreAccepted) {
  std::vector<std::string> args = {"-i"};
  for (int i = 0; i < 128; ++i) args.push_back(std::to_string(i));
  EXPECT_EQ(Parse(args), kCommandLineRun);
  EXPECT_EQ(traceSettings.traceNumberCount, 128);
  args.push_back("x");
  EXPECT_EQ(Parse(args), kCommandLineFailed);
}

// Inside an argument file, quotes join blanks into a token even when they start in its middle, and
// a backslash is special only before a quote, so "a\b\" stays as it is. Tokens may have 255
// characters: -f and 253 of a name pass, one more fails.
TEST(CommandLine, ArgumentFileTokens) {
  std::string dir = MakeTempDirectory();
  struct Case {
    std::string content;
    std::vector<std::string> after;  // arguments after the -@ argument
    CommandLineOutcome outcome;
    std::string traceFileName;
    uint16_t adapterNumber;
  } cases[] = {
      {"-c2\n\"-fmy trace.txt\"\n", {}, kCommandLineRun, "my trace.txt", 2},
      {"-fa\\\"b", {}, kCommandLineRun, "a\"b", 0},
      {"-fa\\b\\", {}, kCommandLineRun, "a\\b\\", 0},
      {"-fab\"c d\"e", {}, kCommandLineRun, "abc de", 0},
      {"-f\"in \\\" q\"", {}, kCommandLineRun, "in \" q", 0},
      {"", {"-c3"}, kCommandLineRun, "", 3},
      // A bare word at the very end of the file is the trace file name only
      // when nothing, not even a line end, stands behind it.
      {"-c1 last", {}, kCommandLineRun, "last", 1},
      {"-c1 last\n", {}, kCommandLineFailed, "", 1},
      {"-c1 last", {"-b"}, kCommandLineFailed, "", 1},
      {"-@other", {}, kCommandLineFailed, "", 0},
      {"-f" + std::string(253, 'x'), {}, kCommandLineRun, std::string(253, 'x'), 0},
      // An over-long token is reported, not split.
      {"-f" + std::string(254, 'x'), {}, kCommandLineFailed, "", 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A file of its own for each case, so no content is left over from the one before.
    std::string path = dir + "/args" + std::to_string(n++);
    WriteFileText(path, c.content);
    std::vector<std::string> args = {"-@" + path};
    args.insert(args.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(Parse(args), c.outcome) << c.content;
    if (c.outcome == kCommandLineRun) {
      EXPECT_EQ(std::string(traceSettings.traceFileName), c.traceFileName) << c.content;
    }
    // Checked after failures too: options read before the fault have already taken effect, as -c1
    // in front of the bare word shows.
    EXPECT_EQ(traceSettings.adapterNumber, c.adapterNumber) << c.content;
  }
}

TEST(CommandLine, HelpAndExtractionEndThePass) {
  // The switch before -? has been applied, but the pass stops there, so -s does not turn
  // stringTrace off.
  EXPECT_EQ(Parse({"-b", "-?", "-s"}), kCommandLineHelp);
  EXPECT_TRUE(traceSettings.stringTrace);  // later arguments are not read
  EXPECT_EQ(Parse({"-routput.txt", "-B"}), kCommandLineExtract);
  EXPECT_STREQ(CommandLineExtractName(), "output.txt");
}

// "/?" asks for the help on Windows only (checked under Wine); here it is a
// file name like any other bare word.
TEST(CommandLine, SlashQuestionMarkIsAFileNameOnPosix) {
  ASSERT_EQ(Parse({"-b", "/?"}), kCommandLineRun);
  EXPECT_STREQ(traceSettings.traceFileName, "/?");
  // A bare word is accepted as the trace file name only in last place; with an option behind it
  // the pass fails.
  EXPECT_EQ(Parse({"/?", "-b"}), kCommandLineFailed);
}

// --expert, --side and --timer as vorn-decode reads them (a value after '='
// or as the next token, from the command line or an argument file).
TEST(CommandLine, ExpertOptions) {
  std::string dir = MakeTempDirectory();
  WriteFileText(dir + "/args", "--expert --timer \"T303=1.5\" --side\nnetwork\n");
  // This file ends with an option whose value is still open; the case with "T310=40" shows that
  // the value may then come from the command line behind the -@ argument.
  WriteFileText(dir + "/tail", "--timer");
  struct Case {
    std::vector<std::string> args;
    CommandLineOutcome outcome;
    bool expert;
    CallRole side;
    uint32_t t303;  // ms; 0: the default
    uint32_t t310;
    std::string traceFileName;
  } cases[] = {
      {{"--expert"}, kCommandLineRun, true, kRoleUser, 0, 0, ""},
      {{"--expert", "--side=network", "--timer", "T303=2"}, kCommandLineRun, true, kRoleNetwork, 2000, 0, ""},
      {{"--timer=t310=0.25", "--side", "user", "--expert", "trace.txt"}, kCommandLineRun, true, kRoleUser, 0, 250,
       "trace.txt"},
      {{"-@" + dir + "/args"}, kCommandLineRun, true, kRoleNetwork, 1500, 0, ""},
      {{"--expert", "-@" + dir + "/tail", "T310=40"}, kCommandLineRun, true, kRoleUser, 0, 40000, ""},
      {{"--side=network"}, kCommandLineFailed, false, kRoleNetwork, 0, 0, ""},
      {{"--timer", "T303=4"}, kCommandLineFailed, false, kRoleUser, 4000, 0, ""},
      {{"--expert", "--side=both"}, kCommandLineFailed, true, kRoleUser, 0, 0, ""},
      {{"--expert", "--timer", "T999=4"}, kCommandLineFailed, true, kRoleUser, 0, 0, ""},
      {{"--expert", "--timer", "T303=0"}, kCommandLineFailed, true, kRoleUser, 0, 0, ""},
      {{"--expert", "--timer"}, kCommandLineFailed, true, kRoleUser, 0, 0, ""},
      {{"--expert=json"}, kCommandLineFailed, false, kRoleUser, 0, 0, ""},
      {{"--experts"}, kCommandLineFailed, false, kRoleUser, 0, 0, ""},
  };
  // The options are compared after failures as well. "--side=network" without --expert fails, yet
  // the side it read is there, while a refused timer value leaves 0. Times are given in seconds
  // and kept in milliseconds: 1.5 becomes 1500 and 0.25 becomes 250.
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    EXPECT_EQ(Parse(c.args), c.outcome) << shown;
    const LiveExpertOptions& e = liveExpertOptions;
    EXPECT_EQ(e.expert, c.expert) << shown;
    EXPECT_EQ(e.adapterRole, c.side) << shown;
    EXPECT_EQ(e.timerMilliseconds[kTimerT303], c.t303) << shown;
    EXPECT_EQ(e.timerMilliseconds[kTimerT310], c.t310) << shown;
    if (c.outcome == kCommandLineRun) {
      EXPECT_EQ(std::string(traceSettings.traceFileName), c.traceFileName) << shown;
    }
  }
  // Without them nothing of it is set.
  ASSERT_EQ(Parse({"-b"}), kCommandLineRun);
  // The cases before this set all three, so it also shows that a new pass does not inherit them.
  EXPECT_FALSE(liveExpertOptions.expert || liveExpertOptions.sideGiven || liveExpertOptions.timerGiven);
}

// Both readers skip leading blanks and stop at the first character that does not belong.
// ParseDecimal has no way to report a fault: no digits give 0, and numbers out of range stop at
// the 32-bit limits. ParseHex returns false without a digit; "-1" wraps to all ones, and in "0x"
// the 0 alone counts as the number.
TEST(NumberText, DecimalAndHexReadings) {
  EXPECT_EQ(ParseDecimal(" 42x"), 42);
  EXPECT_EQ(ParseDecimal("-7"), -7);
  EXPECT_EQ(ParseDecimal("x"), 0);
  EXPECT_EQ(ParseDecimal("99999999999"), INT32_MAX);
  EXPECT_EQ(ParseDecimal("-99999999999"), INT32_MIN);
  uint32_t v = 0;
  EXPECT_FALSE(ParseHex("", &v));
  EXPECT_FALSE(ParseHex("g", &v));
  EXPECT_TRUE(ParseHex(" -1", &v));
  EXPECT_EQ(v, 0xFFFFFFFFu);
  EXPECT_TRUE(ParseHex("0x", &v));
  EXPECT_EQ(v, 0u);
}
