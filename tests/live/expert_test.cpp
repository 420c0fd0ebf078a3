// vorn --expert against idisim: the findings of the calls on the console as
// they are raised, key c, and the count line at shutdown.
#include <gtest/gtest.h>

#include "live_session.h"

namespace {

const std::string kAdapter = "adapter handle=1\nmanage 1\n";

ProcessResult RunWithKeys(const std::vector<std::string>& arguments, const std::string& keys) {
  LiveSession s;
  if (!s.Start(kAdapter)) return {};
  s.StartVorn(arguments);
  if (!s.WaitFor("1 MAN_READ Trace", 3)) return {};
  s.Keys(keys);
  return s.Wait();
}

// Without --expert key c does nothing, and the streams stay as they were.
TEST(LiveExpert, WithoutTheOptionKeyCDoesNothing) {
  ProcessResult plain = RunWithKeys({}, "q");
  ProcessResult withC = RunWithKeys({}, "cq");
  EXPECT_EQ(plain.exitCode, 0);
  EXPECT_EQ(withC.exitCode, 0);
  EXPECT_EQ(plain.out, withC.out);
  EXPECT_EQ(plain.err, withC.err);
  EXPECT_EQ(plain.out.find("finding"), std::string::npos) << plain.out;
}

// With it, a trace without calls ends with the count line.
TEST(LiveExpert, CountLineAtShutdown) {
  ProcessResult r = RunWithKeys({"--expert"}, "q");
  EXPECT_EQ(r.exitCode, 0);
  const std::string line = "\n0 findings: 0 errors, 0 warnings, 0 notes\n";
  ASSERT_GE(r.out.size(), line.size()) << r.out;
  EXPECT_EQ(r.out.substr(r.out.size() - line.size()), line) << r.out;
}

}  // namespace
