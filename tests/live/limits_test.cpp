// The program's fixed limits, each at the limit and one past it, through the
// real binaries: ring segment sizes and the B-channel trace length, file names
// and argument-file words, the prompt's input line, the number of adapters.
#include <gtest/gtest.h>
#include <unistd.h>

#include "history/run_support.h"
#include "live_session.h"

namespace {

const std::string kAdapter = "adapter handle=1\nmanage 1\n";
const std::string kTraceThenEnd = "await delivery 1\nwait reads 128\nsignal-client TERM\n";

std::string Chars(char c, size_t n) { return std::string(n, c); }

TEST(Limits, OptionNumbersAtAndPastTheirEnds) {
  struct Case {
    std::string arg;
    std::string output;   // part of the output, or empty
    std::string request;  // a request idisim must see, or empty
  } cases[] = {
      {"-w127", "  segment size: 128 KBytes\n", ""},
      {"-w128", "  segment size: 128 KBytes\n", ""},
      {"-w129", "  segment size: 129 KBytes\n", ""},
      {"-w262143", "  segment size: 262143 KBytes\n", ""},
      {"-w262144", "  segment size: 262144 KBytes\n", ""},
      {"-w262145", "  segment size: 262144 KBytes\n", ""},
      {"-l2047", "", "1 MAN_WRITE Trace\\Max Log Length ff07"},
      {"-l2048", "", "1 MAN_WRITE Trace\\Max Log Length 0008"},
      {"-l2049", "", "1 MAN_WRITE Trace\\Max Log Length 0008"},
  };
  for (const Case& c : cases) {
    LiveSession s;
    ASSERT_TRUE(s.Start(kAdapter + kTraceThenEnd));
    ProcessResult r = s.sim.RunVorn({c.arg});
    EXPECT_EQ(r.exitCode, 0) << c.arg;
    if (!c.output.empty()) {
      EXPECT_NE(r.out.find(c.output), std::string::npos) << c.arg << "\n" << r.out;
    }
    if (!c.request.empty()) {
      EXPECT_EQ(s.Count(c.request), 1) << c.arg;
    }
  }
}

// A file name (-f, -p, -r) keeps up to 255 characters, a longer one is cut
// there; a word of an argument file holds up to 255, a longer one ends the
// program.
TEST(Limits, FileNamesAndArgumentWordsAtAndPast255) {
  for (size_t length : {255u, 256u}) {
    LiveSession s;
    ASSERT_TRUE(s.Start(kAdapter + kTraceThenEnd));
    ProcessResult r = s.sim.RunVorn({"-f" + Chars('f', length), "-p" + Chars('p', length)});
    EXPECT_EQ(r.exitCode, 0) << length;
    EXPECT_EQ(access((s.sim.Directory() + "/" + Chars('f', 255)).c_str(), F_OK), 0) << length;
    EXPECT_EQ(access((s.sim.Directory() + "/" + Chars('p', 255)).c_str(), F_OK), 0) << length;
  }
  // The name the ring segments are joined into.
  for (size_t length : {255u, 256u}) {
    std::string dir = MakeTempDirectory();
    for (int i = 0; i < 4; ++i) WriteFileText(dir + "/vorn." + std::to_string(i), "segment " + std::to_string(i) + "\n");
    ProcessOptions options;
    options.workingDirectory = dir;
    ProcessResult r = RunProcess({BinaryPath("vorn"), "-r" + Chars('r', length)}, options);
    EXPECT_EQ(r.exitCode, 0) << length << "\n" << r.out;
    EXPECT_EQ(ReadFileText(dir + "/" + Chars('r', 255)), "segment 3\nsegment 2\nsegment 1\nsegment 0\n") << length;
  }
  std::string dir = MakeTempDirectory();
  struct Case {
    size_t word;
    int exitCode;
    std::string output;
  } cases[] = {
      {255, 0, "VORN online options:"},
      {256, 1, "Argument longer than 255 characters in argument file \"words\"\n"},
  };
  for (const Case& c : cases) {
    WriteFileText(dir + "/words", "-f" + Chars('w', c.word - 2) + "\n");
    ProcessOptions options;
    options.workingDirectory = dir;
    ProcessResult r = RunProcess({BinaryPath("vorn"), "-@words", "-?"}, options);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.word;
    EXPECT_NE(r.out.find(c.output), std::string::npos) << c.word << "\n" << r.out;
  }
}

// The prompts read a line of up to 127 characters; the rest of a longer line
// is dropped.
TEST(Limits, PromptLineAtAndPast127Characters) {
  struct Case {
    size_t zeros;
    std::string output;
  } cases[] = {
      {126, "  Using the B-ch trace length of 7 bytes\n"},  // 127 characters: the 7 is read
      {127, "  Using the B-ch trace length of 0 bytes\n"},  // 128: the 7 is dropped
  };
  for (const Case& c : cases) {
    LiveSession s;
    ASSERT_TRUE(s.Start(kAdapter));
    s.StartVorn({});
    ASSERT_TRUE(s.WaitFor("1 MAN_READ Trace", 3));
    s.Keys("l" + Chars('0', c.zeros) + "7\nq");
    ProcessResult r = s.Wait();
    EXPECT_EQ(r.exitCode, 0) << c.zeros;
    EXPECT_NE(r.out.find(c.output), std::string::npos) << c.zeros << "\n" << r.out;
  }
}

// The driver lists at most 80 adapters (its answer buffer holds no more, and
// idisim refuses an 81st): all 80 are listed and traced.
TEST(Limits, EightyAdapters) {
  std::string scenario;
  for (int handle = 1; handle <= 80; ++handle) {
    scenario += "adapter handle=" + std::to_string(handle) + " name=\"A" + std::to_string(handle) + "\"\n";
    scenario += "manage " + std::to_string(handle) + "\n";
  }
  LiveSession s;
  ASSERT_TRUE(s.Start(scenario + "await delivery 80\nwait reads 128\nsignal-client TERM\n"));
  ProcessResult r = s.sim.RunVorn({}, "a\n");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("  Adapter 80, 2 Channels, Type"), std::string::npos) << r.out;
  for (int handle : {1, 80}) {
    std::string h = std::to_string(handle);
    EXPECT_EQ(s.Count(h + " MAN_EVENT_ON Trace\\Log Buffer"), 1) << handle;
    EXPECT_EQ(s.Count(h + " REMOVE"), 1) << handle;
  }

  std::string dir = MakeTempDirectory();
  WriteFileText(dir + "/many.txt", scenario + "adapter handle=81\n");
  ProcessResult refused = RunProcess({BinaryPath("idisim"), "--device", dir + "/dev", dir + "/many.txt"});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find(":161: more than 80 adapters"), std::string::npos) << refused.err;
}

// Line events are switched on channel after channel until the adapter
// refuses one, for at most 256 channels; fax and modem calls are remembered
// for channels 1 to 31, so only there does the line going idle list the call
// again.
TEST(Limits, ChannelCounts) {
  struct Case {
    int channels;
    int lineRequests;
  } lines[] = {{255, 256}, {256, 256}, {257, 256}};
  for (const Case& c : lines) {
    LiveSession s;
    ASSERT_TRUE(s.Start("adapter handle=1\nmanage 1 channels=" + std::to_string(c.channels) +
                        "\nawait request 1 MAN_EVENT_ON \"State\\Modem Event\"\n" + kTraceThenEnd));
    ProcessResult r = s.sim.RunVorn({"-x8"});
    EXPECT_EQ(r.exitCode, 0) << c.channels;
    int count = 0;
    for (const std::string& request : s.Requests())
      if (request.find("1 MAN_EVENT_ON State\\B") == 0 && request.find("\\Line") != std::string::npos) ++count;
    EXPECT_EQ(count, c.lineRequests) << c.channels;
    EXPECT_EQ(s.Count("1 MAN_EVENT_ON State\\B" + std::to_string(c.lineRequests) + "\\Line"), 1) << c.channels;
  }

  // Channel 32 first: the events are handled in order, so once channel 31's
  // second listing is in, channel 32's going idle has been handled.
  LiveSession s;
  std::string calls;
  for (const char* n : {"32", "31"})
    calls += std::string("call 1 ") + n + " connect in 20 555\ncall 1 " + n + " fax\ncall 1 " + n + " idle\n";
  ASSERT_TRUE(s.Start("adapter handle=1\nmanage 1 channels=32\nawait request 1 MAN_EVENT_ON \"State\\Modem Event\"\n" +
                      calls + "await request 1 MAN_READ State\\B31\\FAX 2\n" + kTraceThenEnd));
  ProcessResult r = s.sim.RunVorn({"-x8"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(s.Count("1 MAN_READ State\\B31\\FAX"), 2);  // at the fax event, and again when idle
  EXPECT_EQ(s.Count("1 MAN_READ State\\B32\\FAX"), 1);  // at the fax event only
}

// The card's protocol and DSP build texts keep up to 79 characters.
TEST(Limits, CardTextsAtAndPast79Characters) {
  for (size_t length : {79u, 80u}) {
    LiveSession s;
    ASSERT_TRUE(s.Start("adapter handle=1\nmanage 1 protocol=" + Chars('p', length) + " dsp=" + Chars('d', length) +
                        "\n" + kTraceThenEnd));
    ProcessResult r = s.sim.RunVorn({});
    EXPECT_EQ(r.exitCode, 0) << length;
    std::string log = s.File("vorn1.txt");
    EXPECT_NE(log.find("Protocol Build: " + Chars('p', 79) + "\n"), std::string::npos) << length << "\n" << log;
    EXPECT_NE(log.find("DSP Code Build: " + Chars('d', 79) + "\n"), std::string::npos) << length << "\n" << log;
  }
}

// A call's remote number keeps 48 digits: a window for a 48-digit number opens
// on a call to exactly that number, and on one to that number and a 49th
// digit, whose first 48 digits are kept.
TEST(Limits, RemoteNumberAt48DigitsAndOnePast) {
  std::string number;
  for (int i = 0; i < 48; ++i) number += static_cast<char>('1' + i % 9);
  for (const std::string& remote : {number, number + "0"}) {
    run::RunResult r = run::RunScenario(run::kAdapter + "await request 1 MAN_EVENT_ON \"State\\B Event\"\n"
                                                        "call 1 3 connect out 10 " + remote + "\n"
                                                        "await delivery 1\n" + run::kEnd,
                                        {"-e", "-o" + number});
    EXPECT_EQ(r.vorn.exitCode, 0) << remote.size();
    EXPECT_NE(r.log.find("begin selective trace o '" + number + "' "), std::string::npos) << remote.size() << "\n"
                                                                                           << r.log;
  }
}

}  // namespace
