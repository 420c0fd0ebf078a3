// vorn against idisim: every request failure that ends the program, with its
// message on standard output and exit code 1, and those that do not.
#include <gtest/gtest.h>

#include "live_session.h"

namespace {

const std::string kAdapter = "adapter handle=1 channels=4\nmanage 1\n";

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(Failures, FatalRequestFailures) {
  struct Case {
    std::string scenario;  // after the adapter
    std::vector<std::string> args;
    std::string keys;
    std::string message;
  } cases[] = {
      {"fail get-last-rc 31 from=2\n", {}, "", "IDI_GetLastRC  ERROR\n"},
      {"refuse MAN_READ Trace 0x07 from=2\n", {}, "", "Select Trace Directory failed [RC=0x7]\n"},
      {"refuse MAN_EVENT_ON \"Trace\\Log Buffer\" 0x20\n", {}, "", "Trace Event On failed [RC=0x20]\n"},
      {"refuse MAN_WRITE \"Trace\\Misc Txt Mask\" 0x21\n", {}, "", "String Events ON failed [RC=0x21]\n"},
      {"refuse MAN_WRITE \"Trace\\Misc Txt Mask\" 0x22\n", {"-s"}, "", "String Trace Event Off failed [RC=0x22]\n"},
      {"refuse MAN_WRITE \"Trace\\B-Ch# Enable\" 0x23\n", {"-b"}, "", "B - Trace Event Off failed [RC=0x23]\n"},
      {"refuse MAN_WRITE \"Trace\\B-Ch# Enable\" 0x24 from=2\n", {"-b"}, "b", "B-Trace Event ON failed [RC=0x24]\n"},
      {"refuse MAN_WRITE \"Trace\\Max Log Length\" 0x25\n", {"-l100"}, "", "Set B-Trace Size failed [RC=0x25]\n"},
      {"refuse MAN_WRITE \"Trace\\Event Enable\" 0x26\n", {"-d"}, "", "D - Events OFF failed [RC=0x26]\n"},
      {"refuse MAN_WRITE \"Trace\\Event Enable\" 0x27 from=2\n", {"-d"}, "d", "D - Events ON failed [RC=0x27]\n"},
      {"refuse MAN_WRITE \"Trace\\Event Enable\" 0x28\n", {"-t"}, "", "Debug Traces OFF failed [RC=0x28]\n"},
      {"refuse MAN_WRITE \"Trace\\Event Enable\" 0x29 from=2\n", {"-t"}, "T", "Debug Traces ON failed [RC=0x29]\n"},
      {"refuse MAN_WRITE \"Trace\\B-Ch# Enable\" 0x2a\n", {"-#3"}, "", "Set traced B-Channels mask failed [RC=0x2a]\n"},
      {"refuse MAN_WRITE \"Trace\\AudioCh# Enable\" 0x2b\n", {"-*1"}, "", "Set traced audio channels mask failed [RC=0x2b]\n"},
      {"refuse MAN_WRITE \"Trace\\EyeCh# Enable\" 0x2c\n", {"-$1"}, "", "Set traced eye channels mask failed [RC=0x2c]\n"},
      {"refuse MAN_READ \"State\\B3\" 0x2d\nawait delivery 1\ncall 1 3 connect in 1 2\n", {"-o2"}, "",
       "List \"State\\B3\" failed [RC=0x2d]\n"},
      {"refuse MAN_READ \"State\\B2\\Modem\" 0x2e\nawait delivery 1\ncall 1 2 modem\n", {"-x8"}, "",
       "List \"State\\B2\\Modem\" failed [RC=0x2e]\n"},
      {"await delivery 1\nindicate 03 00 00 00 00 00 09 00\n", {}, "", "Error: IdiHandle not found\n"},
  };
  for (const Case& c : cases) {
    IdisimRun sim;
    ASSERT_TRUE(sim.Start(kAdapter + c.scenario));
    ProcessResult r = sim.RunVorn(c.args, c.keys, 15);
    EXPECT_EQ(r.exitCode, 1) << c.message;
    EXPECT_TRUE(EndsWith(r.out, c.message)) << r.out;
    sim.Finish();
  }
}

TEST(Failures, FailuresThatTheProgramSurvives) {
  LiveSession s;
  // The card information is read without a look at its return code, and a
  // refused "Trace Event Off" is reported while the session goes on.
  ASSERT_TRUE(s.Start(kAdapter + "fail get-last-rc 31 from=5 times=1\nrefuse MAN_EVENT_OFF \"Trace\\Log Buffer\" 0x30\n"));
  s.StartVorn({});
  ASSERT_TRUE(s.WaitFor("1 MAN_READ Trace", 3));
  s.Keys("e");
  ASSERT_TRUE(s.WaitFor("1 MAN_EVENT_OFF Trace\\Log Buffer"));
  s.Keys("e");
  ASSERT_TRUE(s.WaitFor("1 MAN_EVENT_ON Trace\\Log Buffer", 2));
  s.Keys("q");
  ProcessResult r = s.Wait();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("  Switching Trace events OFF\n\r  Events:    0\nTrace Event Off failed [RC=0x30]\n"),
            std::string::npos)
      << r.out;
  // At shutdown too. An events line of an indication handled meanwhile may follow it.
  const std::string failed = "Trace Event Off failed [RC=0x30]\n";
  size_t switchedOn = r.out.find("  Switching Trace events ON\n");
  ASSERT_NE(switchedOn, std::string::npos) << r.out;
  EXPECT_NE(r.out.find(failed, switchedOn), std::string::npos) << r.out;
}

// A fatal end while trace text is buffered: the text reaches the log before
// the program ends, and when it cannot (a full disk) that is reported after the
// fatal message; the exit code stays 1.
TEST(Failures, FatalEndWritesTheBufferedLogOrReportsItsFailure) {
  const std::string entries = "await delivery 1\ntrace 1 1500 24 0 \"s:before the end\"\nwait delivered\n";
  struct Case {
    std::string scenario;  // after the adapter and the entries
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"indicate 03 00 00 00 00 00 09 00\n", {}, "Error: IdiHandle not found\n"},
      {"refuse MAN_READ \"State\\B3\" 0x2d\ncall 1 3 connect in 1 2\n", {"-o2"},
       "List \"State\\B3\" failed [RC=0x2d]\n"},
  };
  for (const Case& c : cases) {
    for (const std::string log : {"log.txt", "/dev/full"}) {
      IdisimRun sim;
      ASSERT_TRUE(sim.Start(kAdapter + entries + c.scenario));
      std::vector<std::string> args = c.args;
      args.push_back("-f" + log);
      ProcessResult r = sim.RunVorn(args, "", 15);
      EXPECT_EQ(r.exitCode, 1) << c.message << log;
      if (log == "/dev/full") {
        EXPECT_TRUE(EndsWith(r.out, c.message + "E: can't write /dev/full. ERRNO=28\n")) << r.out;
      } else {
        EXPECT_TRUE(EndsWith(r.out, c.message)) << r.out;
        EXPECT_NE(ReadFileText(sim.Directory() + "/log.txt").find("[Ctrl 1] 0:0001:500 - before the end\n"),
                  std::string::npos)
            << c.message;
      }
      sim.Finish();
    }
  }
}

}  // namespace
