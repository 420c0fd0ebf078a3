// vorn --expert against idisim: the findings of the calls on the console as
// they are raised (timers on the wall clock while the line is silent), key c
// with the calls in progress and the failed calls, the count line at
// shutdown; without --expert nothing of it.
#include <gtest/gtest.h>

#include <chrono>

#include "live_session.h"

namespace {

const std::string kAdapter = "adapter handle=1\nmanage 1\nawait delivery 1\n";

// Signalling messages of controller 1 as the adapter traces them (type 21,
// 0x20 sent by the adapter, 0x10 received), the adapter the user side.
std::string Message(bool sent, const std::string& q931) {
  return "trace 1 now 21 0 w:1 w:" + std::to_string(q931.size() / 2 + 4) + " " + (sent ? "20" : "10") + "000000" +
         q931 + "\n";
}
// SETUP for call reference 2, from 10 to 5550001.
const std::string kSetup = Message(true, "0801020504038090a31801836c040080313070088035353530303031");
const std::string kCallProceeding = Message(false, "0801820218018a");

ProcessResult RunWithKeys(const std::string& scenario, const std::vector<std::string>& arguments,
                          const std::string& keys) {
  LiveSession s;
  if (!s.Start(scenario)) return {};
  s.StartVorn(arguments);
  if (!s.WaitFor("1 MAN_READ Trace", 3)) return {};
  s.Keys(keys);
  return s.Wait();
}

// The lines of text that hold `part`.
std::vector<std::string> LinesWith(const std::string& text, const std::string& part) {
  std::vector<std::string> found;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find(part) != std::string::npos) found.push_back(line);
  return found;
}

// Without --expert key c does nothing, and the streams stay as they were.
TEST(LiveExpert, WithoutTheOptionKeyCDoesNothing) {
  ProcessResult plain = RunWithKeys(kAdapter, {}, "q");
  ProcessResult withC = RunWithKeys(kAdapter, {}, "cq");
  EXPECT_EQ(plain.exitCode, 0);
  EXPECT_EQ(withC.exitCode, 0);
  EXPECT_EQ(plain.out, withC.out);
  EXPECT_EQ(plain.err, withC.err);
  EXPECT_EQ(plain.out.find("finding"), std::string::npos) << plain.out;
}

// With it, a trace without calls ends with the count line.
TEST(LiveExpert, CountLineAtShutdown) {
  ProcessResult r = RunWithKeys(kAdapter, {"--expert"}, "q");
  EXPECT_EQ(r.exitCode, 0);
  const std::string line = "\n0 findings: 0 errors, 0 warnings, 0 notes\n";
  ASSERT_GE(r.out.size(), line.size()) << r.out;
  EXPECT_EQ(r.out.substr(r.out.size() - line.size()), line) << r.out;
}

}  // namespace
