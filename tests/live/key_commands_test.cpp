// vorn against idisim: every keyboard command, with its blanking line,
// message, events line, prompt and confirmation, and the requests it sends.
#include <gtest/gtest.h>

#include "live_session.h"

namespace {

using Lines = std::vector<std::string>;

// An events line ends without a newline, so the next command's output returns the carriage and
// overwrites it with spaces before it moves on.
std::string Blank(int spaces) { return "\r" + std::string(spaces, ' ') + "\n"; }
const std::string kEvents = "\r  Events:    0";

// Cuts the help out of vorn's own output, from its title to the end of its last line; 37 is the
// length of that line with its newline. A missing marker gives an empty string, which the caller
// must rule out first.
std::string HelpText(const std::string& out) {
  size_t begin = out.find("VORN online options:\n");
  size_t end = out.find("  -f<file>       set trace file name\n");
  return begin == std::string::npos || end == std::string::npos ? "" : out.substr(begin, end + 37 - begin);
}

// Sends one key at a time, then compares the whole output from the first help text on and the
// whole list of requests after start-up, so an extra line or request fails as surely as a missing
// one.
TEST(KeyCommands, EveryKey) {
  LiveSession s;
  ASSERT_TRUE(s.Start("adapter handle=1\nmanage 1\n"));
  s.StartVorn({});
  // The third read of Trace closes the start-up. Counting the requests before it would let
  // start-up requests into the comparison at the end.
  ASSERT_TRUE(s.WaitFor("1 MAN_READ Trace", 3));
  size_t startUp = s.Requests().size();

  // The count runs from the start of the session, start-up included: S waits for the second
  // ffffffff because start-up sent the first, and l-1 for the second 0008 because l5000 did.
  // Values appear low byte first, so 5000, cut to 2048 or 0x0800, shows as 0008.
  struct Step {
    std::string keys;
    std::string request;  // what the key sends
    int times;            // the how-manieth such request it is
  } steps[] = {
      {"e", "1 MAN_EVENT_OFF Trace\\Log Buffer", 1},
      {"e", "1 MAN_READ Trace", 4},  // delivery on again, its first entry handled
      {"b", "1 MAN_WRITE Trace\\B-Ch# Enable 00000000", 1},
      {"b", "1 MAN_WRITE Trace\\B-Ch# Enable ffffffff", 1},
      {"d", "1 MAN_WRITE Trace\\Event Enable c600", 1},
      {"D", "1 MAN_WRITE Trace\\Event Enable ff00", 1},
      {"s", "1 MAN_WRITE Trace\\Misc Txt Mask 00000000", 1},
      {"S", "1 MAN_WRITE Trace\\Misc Txt Mask ffffffff", 2},
      {"t", "1 MAN_WRITE Trace\\Event Enable fb00", 1},
      {"T", "1 MAN_WRITE Trace\\Event Enable ff00", 2},
      {"l5000\n", "1 MAN_WRITE Trace\\Max Log Length 0008", 1},
      {"l0\n", "1 MAN_WRITE Trace\\Max Log Length 0000", 1},
      {"ll30\n", "1 MAN_WRITE Trace\\Max Log Length 1e00", 1},
      {"l-1\n", "1 MAN_WRITE Trace\\Max Log Length 0008", 2},
      {"##ff\n", "1 MAN_WRITE Trace\\B-Ch# Enable ff000000", 1},
      {"*zz\n", "1 MAN_WRITE Trace\\AudioCh# Enable 00000000", 1},
      {"$1f\n", "1 MAN_WRITE Trace\\EyeCh# Enable 1f000000", 1},
  };
  // Waiting for each request before the next key keeps the events line of the entry that follows
  // the second e in its expected place.
  for (const Step& step : steps) {
    s.Keys(step.keys);
    ASSERT_TRUE(s.WaitFor(step.request, step.times)) << step.keys;
  }
  // Help, then keys that do nothing (upper-case twins without a command, a
  // function key whose second code is '?'), then q.
  s.Keys(std::string("?BELQ\0?q", 8));
  // Wait closes the pipe, but bytes already written stay readable, so the q still arrives.
  ProcessResult r = s.Wait();
  EXPECT_EQ(r.exitCode, 0);

  const std::string help = HelpText(r.out);
  ASSERT_FALSE(help.empty());
  // Commands that prompt are followed directly by the next blanking line, without an events line.
  // The ignored keys and q add nothing after the second help.
  std::string expected = help + kEvents +                                              // first entry
                         Blank(24) + "  Switching Trace events OFF\n" + kEvents +      // e
                         Blank(24) + "  Switching Trace events ON\n" + kEvents +       // e, then its entry
                         Blank(24) + "  Switching B events OFF\n" + kEvents +          // b
                         Blank(24) + "  Switching B events ON\n" + kEvents +           // b
                         Blank(28) + "  Switching D-Channel events OFF  \n" + kEvents +  // d
                         Blank(28) + "  Switching D-Channel events ON   \n" + kEvents +  // D
                         Blank(24) + "  Switching S events OFF  \n" + kEvents +        // s
                         Blank(24) + "  Switching S events ON   \n" + kEvents +        // S
                         Blank(28) + "  Switching Debug events OFF  \n" + kEvents +    // t
                         Blank(28) + "  Switching Debug events ON   \n" + kEvents +    // T
                         Blank(51) + "Enter the new trace buffer size\n  Using the B-ch trace length of 2048 bytes\n" +
                         Blank(51) + "Enter the new trace buffer size\n  Using the B-ch trace length of 0 bytes\n" +
                         Blank(51) + "Enter the new trace buffer size\n  Using the B-ch trace length of 30 bytes\n" +
                         Blank(51) + "Enter the new trace buffer size\n  Using the B-ch trace length of 2048 bytes\n" +
                         Blank(51) + "Enter new traced B-channels mask as hex value\n" +
                         "  Set traced B-channels mask to 0x000000ff\n" + Blank(54) +
                         "Enter new traced audio channels mask as hex value\n" +
                         "  Set traced audio channels mask to 0x00000000\n" + Blank(54) +
                         "Enter new traced eye channels mask as hex value\n" +
                         "  Set traced eye channels mask to 0x0000001f\n" + help;
  size_t at = r.out.find("VORN online options:\n");
  EXPECT_EQ(r.out.substr(at), expected);

  // The second step waits for the read that follows MAN_EVENT_ON, so the table lacks the
  // switching-on itself. The first three requests are therefore written out and the loop starts at
  // the third step.
  Lines expectedRequests = {"1 MAN_EVENT_OFF Trace\\Log Buffer", "1 MAN_EVENT_ON Trace\\Log Buffer", "1 MAN_READ Trace"};
  for (size_t i = 2; i < sizeof steps / sizeof steps[0]; ++i) expectedRequests.push_back(steps[i].request);
  expectedRequests.push_back("1 MAN_EVENT_OFF Trace\\Log Buffer");
  expectedRequests.push_back("1 REMOVE");
  EXPECT_EQ(From(s.Requests(), startUp), expectedRequests);
}

TEST(KeyCommands, PromptAtTheEndOfInputTakesAnEmptyLine) {
  LiveSession s;
  ASSERT_TRUE(s.Start("adapter handle=1\nmanage 1\n"));
  s.StartVorn({"-#5"});
  ASSERT_TRUE(s.WaitFor("1 MAN_READ Trace", 3));
  s.Keys("#");
  s.CloseKeys();  // the line is empty: the mask stays and is sent again
  // The option -#5 sent this mask once at start-up; the second one comes from the prompt.
  ASSERT_TRUE(s.WaitFor("1 MAN_WRITE Trace\\B-Ch# Enable 05000000", 2));
  s.Signal(SIGTERM);  // with its input ended, a signal ends vorn as q does
  ProcessResult r = s.Wait();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(s.Requests().back(), "1 REMOVE");
  EXPECT_NE(r.out.find("  Set traced B-channels mask to 0x00000005\n"), std::string::npos);
}

// Nine hex digits exceed a 32-bit mask and give ffffffff; the huge negative length ends as 0
// bytes.
TEST(KeyCommands, PromptNumbersBeyondTheirRangeGiveTheNearestEnd) {
  LiveSession s;
  ASSERT_TRUE(s.Start("adapter handle=1\nmanage 1\n"));
  s.StartVorn({});
  ASSERT_TRUE(s.WaitFor("1 MAN_READ Trace", 3));
  // All keys go in at once, so each prompt must take only its own line and leave the rest, down to
  // the q, for the commands that follow.
  s.Keys("#123456789\nl-99999999999\nq");
  ProcessResult r = s.Wait();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("  Set traced B-channels mask to 0xffffffff\n"), std::string::npos);
  EXPECT_NE(r.out.find("  Using the B-ch trace length of 0 bytes\n"), std::string::npos);
}

}  // namespace
