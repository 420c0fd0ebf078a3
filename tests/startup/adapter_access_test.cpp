// vorn against idisim: the driver failures, the adapter listing, the prompt,
// -c, and the ways the program ends.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "startup/expected_text.h"
#include "support/idisim_run.h"

namespace {
// Four management adapters (12 of type 0, which is not listed) and one
// without a management interface.
const std::string kAdapters =
    "adapter handle=1 type=3 channels=30 flags=0x80 name=\"Nerra S2M\"\n"
    "adapter handle=3 type=9 channels=2 flags=0x81 name=\"Soft\"\n"
    "adapter handle=12 type=0 channels=2 flags=0x80 name=\"Hidden\"\n"
    "adapter handle=20 type=4 channels=8 flags=0x00 name=\"NoMgmt\"\n"
    "adapter handle=7 type=2 channels=2 flags=0x80 name=\"0123456789abcdef0123456789abcdef\"\n";

// Adapters appear in the order of the scenario. Handle 12 is left out but can still be selected,
// while handle 20 is neither listed nor selectable; the 32-character name is printed whole.
const std::string kListing =
    "  Adapter 1, 30 Channels, Type Nerra Client Nerra S2M\n"
    "  Adapter 3, 2 Channels, Type virtual Soft\n"
    "  Adapter 7, 2 Channels, Type Tessel-P 0123456789abcdef0123456789abcdef\n";

// The driver calls that come before any adapter is touched; expected logs add to it.
const std::string kStartLog = "Register\nGetHandles\n";

// The handles that got an ASSIGN, in the order sent: the selected adapters.
std::vector<int> Assigned(const std::string& log) {
  // An adapter can get several requests, so only those with code 01 count. The handle is the
  // digits between the prefix and the next blank, and the driver log must keep that form for this
  // to work.
  std::vector<int> handles;
  const std::string prefix = "SendRequest handle=";
  for (size_t at = log.find(prefix); at != std::string::npos; at = log.find(prefix, at + 1)) {
    size_t number = at + prefix.size();
    size_t end = log.find(' ', number);
    // Eight is the length of the text compared, so both have to change together.
    if (log.compare(end, 8, " code=01") == 0) handles.push_back(std::stoi(log.substr(number, end - number)));
  }
  return handles;
}
}  // namespace

// Each row stops start-up one step later than the one before or at the search for an adapter, and
// the log shows that no further driver call was made after the failure.
TEST(AdapterAccess, DriverFailuresEndWithTheirMessage) {
  struct Case {
    std::string scenario;
    std::string message;
    // Driver calls in order, with the reads left out; those are counted separately below.
    std::string log;
  } cases[] = {
      {"fail register 5\n", "IDI_Register ERROR\n", "Register\n"},
      {"fail get-handles 31\n", "IDI_GetHandles ERROR\n", kStartLog},
      {"", "Adapter 0 not found\n", kStartLog},
      {"adapter handle=4 flags=0\n", "Adapter 0 not found\n", kStartLog},
      {"adapter handle=4\nfail queue-read 1450 from=17\n", "Error initializing the message queue\n",
       kStartLog + "GetAdapterName handle=4\n"},
  };
  for (const Case& c : cases) {
    IdisimRun sim;
    ASSERT_TRUE(sim.Start(c.scenario));
    ProcessResult r = sim.RunVorn({});
    EXPECT_EQ(r.exitCode, 1) << c.message;
    // The whole output is compared, so neither a listing nor the help may appear before the
    // failure.
    EXPECT_EQ(r.out, kBanner + c.message);
    EXPECT_EQ(sim.Finish().exitCode, 0);
    EXPECT_EQ(sim.LogWithoutReads(), c.log) << c.message;
    if (c.message.find("queue") != std::string::npos) {
      // The scenario refuses reads from the 17th on: 16 are accepted, the next fails, and the
      // program must not try another.
      EXPECT_EQ(sim.LogCount("QueueRead"), 17);
    }
  }
}

// Digits are ended by a newline, or by 'a', which selects every management adapter and overrides
// digits typed before it. Upper-case 'A', an empty line and no input all come out as adapter 0. At
// the prompt 254 takes the first management adapter, but 255 is refused, although -c255 selects
// them all.
TEST(AdapterAccess, ListingAndPromptAnswers) {
  struct Case {
    std::string input;
    int exitCode;
    std::string after;  // what follows the prompt
    // In the order of the driver's handles and not sorted, so 12 comes before 7.
    std::vector<int> assigned;
  } cases[] = {
      {"3\nq", 0, kHelpText, {3}},
      {"a", 0, kHelpText, {1, 3, 12, 7}},  // 'a' ends the answer; no key follows, so a signal ends it
      {"12aq", 0, kHelpText, {1, 3, 12, 7}},
      {"12\nq", 0, kHelpText, {12}},
      {"\n", 1, "Adapter 0 not found\n", {}},
      {"A", 1, "Adapter 0 not found\n", {}},
      {"0\n", 1, "Adapter 0 not found\n", {}},
      {"", 1, "Adapter 0 not found\n", {}},
      {"254\nq", 0, kHelpText, {1}},
      {"255\n", 1, "No handle or no Management Interface found\n", {}},
      {"5\n", 1, "No handle or no Management Interface found\n", {}},
  };
  for (const Case& c : cases) {
    IdisimRun sim;
    // The answer "a" leaves no q behind it; the scenario ends that run.
    std::string ending = c.input == "a" ? "wait queue-read 128\nsignal-client TERM\n" : "";
    // The signal waits for 128 queued reads, so it comes after the program has set up its message
    // queue.
    ASSERT_TRUE(sim.Start(kAdapters + ending));
    ProcessResult r = sim.RunVorn({}, c.input);
    EXPECT_EQ(r.exitCode, c.exitCode) << "answer '" << c.input << "'" << r.err;
    // After the help the sessions may print their own lines.
    std::string expected = kBanner + kListing + kPrompt + c.after;
    // A failed run has to match to its last character; a successful one is compared only up to the
    // end of the help.
    EXPECT_EQ(c.exitCode ? r.out : r.out.substr(0, expected.size()), expected) << "answer '" << c.input << "'";
    EXPECT_EQ(sim.Finish().exitCode, 0);
    EXPECT_EQ(Assigned(sim.Log()), c.assigned) << "answer '" << c.input << "'";
  }
}

// The line naming the selected adapter is printed while the arguments are read, so it stands
// before the banner. -c20 fails even though that adapter exists, since it has no management
// interface. In the -b row handle 2 has flags 0 and does not count, which leaves handle 9 as the
// sole choice.
TEST(AdapterAccess, CommandLineSelectionNeverLists) {
  struct Case {
    std::string args;
    std::string scenario;
    int exitCode;
    std::string out;
    std::vector<int> assigned;
  } cases[] = {
      {"-c5", kAdapters, 1, "  Adapter 5 selected\n" + kBanner + "No handle or no Management Interface found\n", {}},
      {"-c255", kAdapters, 0, "  Adapter 255 selected\n" + kBanner + kHelpText, {1, 3, 12, 7}},
      {"-c254", kAdapters, 0, "  Adapter 254 selected\n" + kBanner + kHelpText, {1}},
      {"-c12", kAdapters, 0, "  Adapter 12 selected\n" + kBanner + kHelpText, {12}},
      {"-c20", kAdapters, 1, "  Adapter 20 selected\n" + kBanner + "No handle or no Management Interface found\n", {}},
      // One management adapter: taken without a listing.
      {"-b", "adapter handle=9\nadapter handle=2 flags=0\n", 0, kBanner + kHelpText, {9}},
  };
  for (const Case& c : cases) {
    IdisimRun sim;
    ASSERT_TRUE(sim.Start(c.scenario));
    // The q is a key for the main loop, not an answer: with no prompt, nothing reads it earlier.
    ProcessResult r = sim.RunVorn({c.args}, "q");
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
    EXPECT_EQ(c.exitCode ? r.out : r.out.substr(0, c.out.size()), c.out) << c.args;
    EXPECT_EQ(sim.Finish().exitCode, 0);
    EXPECT_EQ(Assigned(sim.Log()), c.assigned) << c.args;
  }
}

TEST(AdapterAccess, QueuesAllReadsAndNamesOnlyManagementAdapters) {
  IdisimRun sim;
  ASSERT_TRUE(sim.Start(kAdapters));
  ProcessResult r = sim.RunVorn({"-c255"}, "q");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(sim.Finish().exitCode, 0);
  // The adapters' start-up requests follow the names.
  const std::string names = kStartLog +
                            "GetAdapterName handle=1\nGetAdapterName handle=3\n"
                            "GetAdapterName handle=12\nGetAdapterName handle=7\n";
  // Twelve is the length of the text "SendRequest ", so the check covers the first request after
  // the names but not its handle.
  EXPECT_EQ(sim.LogWithoutReads().substr(0, names.size() + 12), names + "SendRequest ");
  // One read for each of the 128 slots. A completed read is queued again, so a scenario that
  // delivers indications would raise this count.
  EXPECT_EQ(sim.LogCount("QueueRead"), 128);
}

// The help is printed once at the start, so each '?' adds one more copy, and an upper-case Q is
// ignored.
TEST(MainLoop, KeysFromAPipe) {
  struct Case {
    // The row with a zero byte gives its length, 3, because a plain literal would end at that byte
    // and leave the input empty.
    std::string keys;
    std::string after;
  } cases[] = {
      {"q", kHelpText},
      {"?q", kHelpText + kHelpText},
      {"Q?q", kHelpText + kHelpText},
      // 0 then 63 is function key 319: no help.
      {std::string("\0?q", 3), kHelpText},
  };
  for (const Case& c : cases) {
    IdisimRun sim;
    ASSERT_TRUE(sim.Start("adapter handle=1\n"));
    ProcessResult r = sim.RunVorn({}, c.keys);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, kBanner + c.after);
    EXPECT_EQ(sim.Finish().exitCode, 0);
  }
}

TEST(MainLoop, QuitSignalsEndLikeQWhenInputHasEnded) {
  for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
    IdisimRun sim;
    ASSERT_TRUE(sim.Start("adapter handle=1\n"));
    // Standard input is empty: the program keeps tracing until the signal.
    StartedProcess vorn = sim.StartVorn({});
    // Sending the signal before start-up is done could end the program before it prints the help,
    // so the test waits until all reads are queued.
    ASSERT_TRUE(WaitUntil([&] { return sim.LogCount("QueueRead") == 128; }));
    SignalProcess(vorn, signalNumber);
    ProcessResult r = WaitProcess(vorn);
    EXPECT_EQ(r.exitCode, 0) << signalNumber;
    EXPECT_EQ(r.out, kBanner + kHelpText);
    EXPECT_EQ(sim.Finish().exitCode, 0);
  }
}

TEST(MainLoop, DriverClosingTheDeviceEndsTheProgram) {
  IdisimRun sim;
  // The close comes only after start-up has queued its reads and one indication has been
  // delivered, so it meets a program that is already tracing.
  ASSERT_TRUE(sim.Start("adapter handle=1\nwait queue-read 128\nwait get-last-rc 3\nindicate 04 00 00 00 00 00 01 00 00\nwait delivered\nclose\n"));
  ProcessResult r = sim.RunVorn({});
  // No key or signal is sent: the program has to notice the closed device by itself, and it ends
  // with 1 where q would give 0.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, kBanner + kHelpText + "IDI device closed by the driver\n");
  EXPECT_EQ(sim.Finish().exitCode, 0);
}

// A read that the driver completes with a failure is told apart from a
// device that was closed: here the first slot's second read is refused.
TEST(MainLoop, ReadFailingWithAStatusIsReportedWithIt) {
  std::string indications;
  // One indication for each queued read, so that every slot can complete once and the program
  // comes round to the first slot again.
  for (int i = 0; i < 128; ++i) indications += "indicate 04 00 00 00 00 00 01 00 00\n";
  IdisimRun sim;
  // The first 128 reads fill the slots, which makes number 129 the first one queued again. It
  // alone is refused, because times=1 limits the failure to a single call.
  ASSERT_TRUE(sim.Start("adapter handle=1\nfail queue-read 31 from=129 times=1\nwait queue-read 128\nwait get-last-rc 3\n" +
                        indications));
  ProcessResult r = sim.RunVorn({});
  EXPECT_EQ(r.exitCode, 1);
  // The status is the number given in the scenario, 31, which shows that the driver's own code
  // reaches the message.
  EXPECT_EQ(r.out, kBanner + kHelpText + "IDI read failed, status 31\n");
  sim.Finish();
}

