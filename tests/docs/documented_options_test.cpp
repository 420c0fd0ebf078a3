// What a user reads about vorn-decode: every option of its option tables
// (tools/vorn-decode/decode_options.cpp) in `vorn-decode --help`, in
// vorn-decode(1) and in the README's list of its options; the manual pages
// lint-clean; the commands the demo offers at its end the same list as the
// README's first steps, and the demo's files explained there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <regex>
#include <set>
#include <sstream>

#include "support/run_process.h"
#include "support/text_lines.h"

namespace {

const std::string kSource = VORN_SOURCE_DIR;

// The text between the line that starts with `first` and the next line
// that starts with `end` (or the end of the text).
std::string Between(const std::string& text, const std::string& first, const std::string& end) {
  size_t at = text.find("\n" + first);
  if (at == std::string::npos) return "";
  size_t stop = text.find("\n" + end, at + 1);
  return text.substr(at + 1, stop == std::string::npos ? std::string::npos : stop - at - 1);
}

// The options of the two tables: "-q" for a short one, "--pcapng" for a long one.
std::vector<std::string> TableOptions() {
  std::string source = ReadFileText(kSource + "/tools/vorn-decode/decode_options.cpp");
  std::string shortTable = Between(source, "constexpr ShortOption kShortOptions[]", "};");
  std::string longTable = Between(source, "constexpr LongOption kLongOptions[]", "};");
  std::vector<std::string> options;
  std::smatch m;
  for (std::string rest = shortTable; std::regex_search(rest, m, std::regex("\\{'(.)',")); rest = m.suffix())
    options.push_back(std::string("-") + m[1].str());
  for (std::string rest = longTable; std::regex_search(rest, m, std::regex("\\{\"([a-z-]+)\",")); rest = m.suffix())
    options.push_back("--" + m[1].str());
  return options;
}

// Whether `option` stands in `text` as a whole option name (not the start of a longer one).
bool Names(const std::string& text, const std::string& option) {
  std::regex word("(^|[^A-Za-z-])" + std::regex_replace(option, std::regex("-"), "\\-") + "($|[^a-z-])");
  return std::regex_search(text, word);
}

TEST(Documentation, EveryOptionInTheHelpTheManualAndTheReadme) {
  std::vector<std::string> options = TableOptions();
  ASSERT_GE(options.size(), 20u);
  ProcessResult help = RunProcess({BinaryPath("vorn-decode"), "--help"});
  ASSERT_EQ(help.exitCode, 0);
  // The manual's entries (its .It lines), with option names as mdoc writes
  // them: "Fl Fl name" for --name, "Fl q" for -q.
  std::string manual;
  for (const std::string& line : SplitLines(ReadFileText(kSource + "/man/vorn-decode.1")))
    if (line.rfind(".It ", 0) == 0)
      manual += std::regex_replace(std::regex_replace(line, std::regex("Fl Fl "), "--"), std::regex("Fl "), "-") + "\n";
  std::string readme = ReadFileText(kSource + "/README.md");
  // The list: its bullets after the line that heads it.
  std::string list = Between(readme, "**vorn-decode's options**", "## ");
  list = list.substr(0, list.find("\n\n", list.find("\n- ")));
  ASSERT_NE(list.find("\n- "), std::string::npos) << "no list of vorn-decode's options in the README";
  for (const std::string& option : options) {
    EXPECT_TRUE(Names(help.out, option)) << option << " is not in --help";
    EXPECT_TRUE(Names(manual, option)) << option << " has no entry in vorn-decode(1)";
    EXPECT_TRUE(Names(list, "`" + option.substr(0, 1) + option.substr(1))) << option << " is not in the README's list";
  }
}

// mandoc -Tlint: nothing at the level of a warning or above, and every page
// a page refers to among VORN's own is one of them.
TEST(Documentation, ManualPagesLintClean) {
  if (access("/usr/bin/mandoc", X_OK) != 0) GTEST_SKIP() << "mandoc is not installed";
  for (const char* page : {"vorn.1", "vorn-decode.1", "vorn-extcap.1", "idisim.1", "idisim-scenario.5"}) {
    std::string path = kSource + "/man/" + page;
    ProcessResult lint = RunProcess({"/usr/bin/mandoc", "-Tlint", "-W", "warning", path});
    EXPECT_EQ(lint.exitCode, 0) << page << ":\n" << lint.out << lint.err;
    ProcessResult all = RunProcess({"/usr/bin/mandoc", "-Tlint", path});
    for (const std::string& line : SplitLines(all.out + all.err)) {
      std::smatch m;
      if (!std::regex_search(line, m, std::regex("referenced manual not found: Xr ((vorn|idisim)[a-z-]*) ([0-9])")))
        continue;
      EXPECT_EQ(access((kSource + "/man/" + m[1].str() + "." + m[3].str()).c_str(), F_OK), 0) << line;
    }
  }
  std::string seeAlso = Between(ReadFileText(kSource + "/man/vorn-decode.1"), ".Sh SEE ALSO", ".Sh");
  for (const char* page : {"vorn 1", "idisim 1", "vorn-extcap 1", "idisim-scenario 5", "tshark 1"})
    EXPECT_NE(seeAlso.find(std::string(".Xr ") + page), std::string::npos) << page;
}

// The demo prints tools/demo-next.txt; the README's first steps show the
// same commands, in the same order, and explain the demo's files.
TEST(Documentation, DemoNextCommandsAreTheReadmesList) {
  std::vector<std::string> next = SplitLines(ReadFileText(kSource + "/tools/demo-next.txt"));
  ASSERT_GE(next.size(), 4u);
  std::string readme = ReadFileText(kSource + "/README.md");
  std::string steps = Between(readme, "## First steps", "## ");
  std::vector<std::string> shown;
  for (const std::string& line : SplitLines(steps))
    if (std::regex_search(line, std::regex("^    (build/vorn-decode|tshark) "))) shown.push_back(line.substr(4));
  EXPECT_EQ(shown, next);
  std::string demo = ReadFileText(kSource + "/tools/demo.sh");
  EXPECT_NE(demo.find("tools/demo-next.txt"), std::string::npos);
  // demo-unattended.txt: named, and what it adds to the scenario said.
  EXPECT_NE(steps.find("`demo-unattended.txt`"), std::string::npos);
  EXPECT_NE(demo.find("printf 'wait delivered\\nsignal-client TERM\\n'"), std::string::npos);
  EXPECT_NE(steps.find("(`wait delivered`, then `signal-client TERM`)"), std::string::npos);
}

}  // namespace
