// --help and --version of the three programs, and the single letters that
// keep their meaning beside them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/program_version.h"
#include "startup/expected_text.h"
#include "support/run_process.h"

namespace {
// The device path does not exist, so a vorn that went on past its arguments would fail to open the
// device and exit with 1 instead of reaching a driver.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {BinaryPath(program)};
  argv.insert(argv.end(), args.begin(), args.end());
  ProcessOptions options;
  options.environment = {"ORVEL_IDI_DEVICE=/nonexistent/Orvel_IdiIoctl"};
  return RunProcess(argv, options);
}

std::string VersionLine(const std::string& program) {
  return program + " " + ProgramVersion() + " (commit " + ProgramCommit() + ")\n";
}
}  // namespace

TEST(LongOptions, VersionOfEveryProgramIsTheProjectsWithTheCommit) {
  // With an empty commit, both sides of the comparison below could read "(commit )" and still
  // match.
  EXPECT_NE(std::string(ProgramCommit()), "");
  for (const char* program : {"vorn", "vorn-decode", "idisim"}) {
    ProcessResult r = RunProgram(program, {"--version"});
    EXPECT_EQ(r.exitCode, 0) << program;
    EXPECT_EQ(r.out, VersionLine(program));
    EXPECT_EQ(r.err, "") << program;
  }
}

TEST(LongOptions, VornHelpIsTheHelpOfTheQuestionMark) {
  ProcessResult r = RunProgram("vorn", {"--help"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kHelpText);
  EXPECT_EQ(r.err, "");
  // After -v both go where -? would put them; later arguments are not read.
  r = RunProgram("vorn", {"-v", "--version", "-B"});
  // Exit code 0 shows that -B was never parsed: as an unknown option it would have ended the run
  // with 1.
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kLogHeader);
  EXPECT_EQ(r.err, VersionLine("vorn"));
}

TEST(LongOptions, OtherWordsAndLettersStayUnknownToVorn) {
  // Longer, shorter and differently capitalised forms of the long words are all refused, so vorn
  // must match them exactly and not by prefix.
  for (const char* arg : {"-h", "--", "--helpx", "--Version", "--vers"}) {
    ProcessResult r = RunProgram("vorn", {arg});
    EXPECT_EQ(r.exitCode, 1) << arg;
    EXPECT_EQ(r.out, std::string("Unknown option '") + arg + "'\n");
  }
}

TEST(LongOptions, ToolsHelpGoesToStandardOutput) {
  ProcessResult shortHelp = RunProgram("vorn-decode", {"-h"});
  ProcessResult longHelp = RunProgram("vorn-decode", {"--help"});
  EXPECT_EQ(longHelp.exitCode, 0);
  EXPECT_EQ(longHelp.out, shortHelp.out);
  // Two empty outputs would also be equal, so one known word proves that there is a help text.
  EXPECT_NE(longHelp.out.find("--version"), std::string::npos);

  ProcessResult r = RunProgram("idisim", {"--help"});
  EXPECT_EQ(r.exitCode, 0);
  // Searching backwards from position 0 can match only at the very start, so more help may follow
  // the usage line; the wrong option below must print that line alone.
  EXPECT_EQ(r.out.rfind("usage: idisim [--device PATH | --listen tcp:PORT [--client-pid-file FILE]] [--log FILE] [--clients N] SCENARIO\n", 0), 0u);
  EXPECT_EQ(r.err, "");
  r = RunProgram("idisim", {"--helpx"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "usage: idisim [--device PATH | --listen tcp:PORT [--client-pid-file FILE]] [--log FILE] [--clients N] SCENARIO\n");
}
