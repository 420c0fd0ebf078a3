// The command line as the user meets it: help, messages and exit codes of
// the real program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "startup/expected_text.h"
#include "support/run_process.h"

namespace {
ProcessResult Vorn(const std::vector<std::string>& args, const std::string& dir = "") {
  std::vector<std::string> argv = {BinaryPath("vorn")};
  argv.insert(argv.end(), args.begin(), args.end());
  ProcessOptions options;
  options.workingDirectory = dir;
  // No driver anywhere near: a pass that went on would end with VxD_Open ERROR.
  options.environment = {"ORVEL_IDI_DEVICE=/nonexistent/Orvel_IdiIoctl"};
  return RunProcess(argv, options);
}
}  // namespace

TEST(VornCommandLine, HelpIsTheTwentyFourLinesWithoutBanner) {
  ProcessResult r = Vorn({"-?"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kHelpText);
  EXPECT_EQ(r.err, "");
  int lines = 0;
  for (char c : r.out) lines += c == '\n';
  EXPECT_EQ(lines, 24);
}

TEST(VornCommandLine, VerboseHelpPutsHeaderOnStdoutAndHelpOnStderr) {
  ProcessResult r = Vorn({"-v", "-?"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kLogHeader);
  EXPECT_EQ(r.err, kHelpText);
}

TEST(VornCommandLine, FailuresPrintOneLineAndEndWithExitCodeOne) {
  std::string dir = MakeTempDirectory();
  WriteFileText(dir + "/nested", "-b -@x");
  mkdir((dir + "/folder").c_str(), 0700);
  std::string longToken = std::string(300, 'y');
  WriteFileText(dir + "/long", "-f" + longToken + "\n");
  std::vector<std::string> tooMany = {"-o"};
  for (int i = 0; i < 129; ++i) tooMany.push_back(std::to_string(1000 + i));

  struct Case {
    std::vector<std::string> args;
    std::string out, err;
  } cases[] = {
      {{"-"}, "Unknown option '-'\n", ""},
      {{"-B"}, "Unknown option '-B'\n", ""},
      {{"x", "y"}, "Unknown option 'x'\n", ""},
      {{"-@nested"}, "Unknown option '-@x'\n", ""},
      {{"-@missing"}, "Cannot open argument file \"missing\"\n", ""},
      // A directory opens on some systems but is no file of arguments.
      {{"-@folder", "-b"}, "Cannot open argument file \"folder\"\n", ""},
      {tooMany, "Too many trace numbers\n", ""},
      {{"-@long"}, "Argument longer than 255 characters in argument file \"long\"\n", ""},
      // After -v the messages go to standard error.
      {{"-v", "-Z"}, kLogHeader, "Unknown option '-Z'\n"},
      {{"-v", "-@missing"}, kLogHeader, "Cannot open argument file \"missing\"\n"},
  };
  for (const Case& c : cases) {
    ProcessResult r = Vorn(c.args, dir);
    EXPECT_EQ(r.exitCode, 1) << c.args[0];
    EXPECT_EQ(r.out, c.out) << c.args[0];
    EXPECT_EQ(r.err, c.err) << c.args[0];
  }
}

// On POSIX one more line, on standard error, says where the device was looked
// for and which variable moves it; Windows has the one device name.
const std::string kDeviceHint =
    WindowsRun() ? ""
                 : "VxD_Open: cannot connect to the device socket /nonexistent/Orvel_IdiIoctl (ORVEL_IDI_DEVICE names "
                   "another path)\n";

TEST(VornCommandLine, NoDriverGivesVxdOpenError) {
  ProcessResult r = Vorn({});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, kBanner + "VxD_Open ERROR\n");
  EXPECT_EQ(r.err, kDeviceHint);
}

TEST(VornCommandLine, DeviceHintNamesTheDefaultPathWithoutTheVariable) {
  std::string dir = MakeTempDirectory();
  std::vector<std::string> argv = {"/usr/bin/env", "-u", "ORVEL_IDI_DEVICE", "XDG_RUNTIME_DIR=" + dir,
                                   BinaryPath("vorn")};
  ProcessResult r = RunProcess(argv);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, kBanner + "VxD_Open ERROR\n");
  EXPECT_EQ(r.err, "VxD_Open: cannot connect to the device socket " + dir +
                       "/Orvel_IdiIoctl (ORVEL_IDI_DEVICE names another path)\n");
}

TEST(VornCommandLine, AdapterNumberIsPrintedOnBothStreams) {
  ProcessResult r = Vorn({"-c"});
  EXPECT_EQ(r.out, "  Adapter 0 selected\n" + kBanner + "VxD_Open ERROR\n");
  EXPECT_EQ(r.err, "  Adapter 0 selected\n" + kDeviceHint);
  r = Vorn({"-v", "-c70000"});
  EXPECT_EQ(r.out, kLogHeader + "  Adapter 4464 selected\nVxD_Open ERROR\n");
  EXPECT_EQ(r.err, "  Adapter 4464 selected\n" + kBanner + kDeviceHint);
}
