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

// Sanitized builds and vorn.exe under Wine run several times slower.
#ifdef VORN_SANITIZED_BUILD
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
double Slowdown() { return kSanitized || WindowsRun() ? 3 : 1; }

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The network answers (call reference 2, flag set), clears with cause 17
// (user busy, location public network serving the local user) and completes.
const std::string kBusyCall = kSetup + kCallProceeding + Message(false, "0801824508028291") +
                              Message(true, "080102" "4d") + Message(false, "080182" "5a");

// An unanswered SETUP and then silence: the no-answer finding within a
// second of T303's expiry, though no entry follows to tell the time.
TEST(LiveExpert, UnansweredSetupIsReportedOnTime) {
  LiveSession s;
  s.sim.ExpectSilence();
  ASSERT_TRUE(s.Start(kAdapter + kSetup + "mark setup-sent\n"));
  s.StartVorn({"--expert", "--timer", "T303=2"});
  ASSERT_TRUE(WaitUntil([&] { return s.sim.Log().find("Mark setup-sent") != std::string::npos; })) << s.sim.Log();
  auto sent = std::chrono::steady_clock::now();
  ASSERT_TRUE(WaitUntil([&] { return s.File("vorn.out").find("no-answer") != std::string::npos; }, 15));
  double seconds = SecondsSince(sent);
  EXPECT_GE(seconds, 1.9);
  EXPECT_LT(seconds, 2.0 + 1.0 * Slowdown());
  s.Keys("q");
  ProcessResult r = s.Wait();
  EXPECT_EQ(r.exitCode, 0);
  std::vector<std::string> lines = LinesWith(r.out, "no-answer");
  ASSERT_EQ(lines.size(), 1u) << r.out;
  // A line of its own, the events line ended before it.
  EXPECT_NE(r.out.find("\n" + lines[0] + "\n"), std::string::npos) << r.out;
  EXPECT_EQ(lines[0].rfind("[Ctrl 1] ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(" - error no-answer 1:02:out SETUP at "), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(" had no answer within T303 (2 s)"), std::string::npos) << lines[0];
  EXPECT_NE(r.out.find("\n1 finding: 1 error, 0 warnings, 0 notes\n"), std::string::npos) << r.out;
}

// A busy call: its call-failed note as it is cleared, and key c lists it
// among the failed calls with its cause.
TEST(LiveExpert, BusyCallGivesItsNote) {
  LiveSession s;
  ASSERT_TRUE(s.Start(kAdapter + kBusyCall + "mark cleared\n"));
  s.StartVorn({"--expert"});
  ASSERT_TRUE(WaitUntil([&] { return s.sim.Log().find("Mark cleared") != std::string::npos; })) << s.sim.Log();
  ASSERT_TRUE(WaitUntil([&] { return s.File("vorn.out").find("call-failed") != std::string::npos; }));
  s.Keys("c");
  ASSERT_TRUE(WaitUntil([&] { return s.File("vorn.out").find("Last failed calls:\n") != std::string::npos; }));
  s.Keys("q");
  ProcessResult r = s.Wait();
  EXPECT_EQ(r.exitCode, 0);
  std::vector<std::string> lines = LinesWith(r.out, "call-failed");
  ASSERT_EQ(lines.size(), 1u) << r.out;
  EXPECT_NE(lines[0].find(" - note call-failed 1:02:out cleared first by the network before it was connected; "
                          "cause 17 User busy"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(r.out.find("  Calls in progress:\n  none\n  Last failed calls:\n  "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" 1:02:out 10 -> 5550001, cause 17 User busy\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n1 finding: 0 errors, 0 warnings, 1 note\n"), std::string::npos) << r.out;
}

// Key c lists the call in progress with its state.
TEST(LiveExpert, KeyCListsTheOpenCall) {
  LiveSession s;
  ASSERT_TRUE(s.Start(kAdapter + kSetup + kCallProceeding + "mark proceeding\n"));
  s.StartVorn({"--expert"});
  ASSERT_TRUE(WaitUntil([&] { return s.sim.Log().find("Mark proceeding") != std::string::npos; })) << s.sim.Log();
  size_t asked = 0;
  // Once vorn has followed both entries the call shows (asked again until then).
  const std::string call = "  1:02:out 10 -> 5550001, U3 Outgoing call proceeding for ";
  ASSERT_TRUE(WaitUntil([&] {
    std::string out = s.File("vorn.out");
    size_t views = 0;
    for (size_t at = out.find("Last failed calls:"); at != std::string::npos; at = out.find("Last failed calls:", at + 1))
      ++views;
    if (out.find(call) != std::string::npos) return true;
    if (views == asked) {
      s.Keys("c");
      ++asked;
    }
    return false;
  })) << s.File("vorn.out");
  s.Keys("q");
  ProcessResult r = s.Wait();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("\r" + std::string(24, ' ') + "\n  Calls in progress:\n"
                       "  1:02:out 10 -> 5550001, U3 Outgoing call proceeding for "),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("  Last failed calls:\n  none\n\r  Events:"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n0 findings: 0 errors, 0 warnings, 0 notes\n"), std::string::npos) << r.out;
}

// The demo's calls (played without its pauses) are legal flows: no error
// and no warning, only the notes of the calls that failed.
TEST(LiveExpert, DemoGivesNoErrorOrWarning) {
  std::string demo = ReadFileText(std::string(VORN_SOURCE_DIR) + "/tools/idisim/scenarios/demo.txt");
  std::string scenario;
  std::istringstream in(demo);
  // Each adapter's delivery on before its entries play (they would be
  // dropped, with no pause to wait for it).
  for (std::string line; std::getline(in, line);)
    if (line == "await delivery any")
      scenario += "await delivery 1\nawait delivery 2\n";
    else if (line.rfind("sleep", 0) != 0)
      scenario += line + "\n";
  LiveSession s;
  ASSERT_TRUE(s.Start(scenario + "mark played\n"));
  s.StartVorn({"--expert", "-c255"});
  ASSERT_TRUE(WaitUntil([&] { return s.sim.Log().find("Mark played") != std::string::npos; })) << s.sim.Log();
  usleep(300000);
  s.Keys("q");
  ProcessResult r = s.Wait();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(LinesWith(r.out, " - error ").empty()) << r.out;
  EXPECT_TRUE(LinesWith(r.out, " - warn ").empty()) << r.out;
  EXPECT_FALSE(LinesWith(r.out, " - note call-failed ").empty()) << r.out;
  EXPECT_NE(r.out.find(": 0 errors, 0 warnings, "), std::string::npos) << r.out;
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
