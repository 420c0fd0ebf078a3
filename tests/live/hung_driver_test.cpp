// A driver that stops answering: the waits for it have no time limit, but a
// quit request still ends vorn, with a line naming the request that hung and
// exit code 1, after 5 seconds or at once at a second quit request.
#include <gtest/gtest.h>

#include <chrono>

#include "live_session.h"

namespace {

const std::string kAdapter = "adapter handle=1 channels=2\nmanage 1\n";

struct HungCase {
  std::string rules;     // idisim's hold directives
  std::string awaited;   // the request log line after which vorn waits
  std::string message;
};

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

// vorn ends 5 s after the first quit request (the watch looks four times a
// second), or at once after the second; the bounds allow for a loaded machine.
void ExpectQuitEnds(const HungCase& c, int signals) {
  LiveSession s;
  s.sim.ExpectSilence();
  ASSERT_TRUE(s.Start(kAdapter + c.rules));
  s.StartVorn({});
  ASSERT_TRUE(WaitUntil([&] { return s.sim.Log().find(c.awaited) != std::string::npos; })) << s.sim.Log();
  usleep(100000);
  auto quit = std::chrono::steady_clock::now();
  s.Signal(SIGTERM);
  if (signals == 2) {
    usleep(300000);
    quit = std::chrono::steady_clock::now();
    s.Signal(SIGINT);
  }
  ProcessResult r = s.Wait(signals == 2 ? 4 : 12);
  double seconds = SecondsSince(quit);
  if (signals == 2) {
    EXPECT_LT(seconds, 1.0 * Slowdown()) << c.message;
  } else {
    EXPECT_GE(seconds, 4.9) << c.message;
    EXPECT_LT(seconds, 5.0 + 1.5 * Slowdown()) << c.message;
  }
  EXPECT_EQ(r.exitCode, 1) << c.message;
  EXPECT_NE(r.out.find("Quit: the driver does not answer " + c.message + "\n"), std::string::npos) << r.out;
}

TEST(HungDriver, SecondQuitEndsAtOnce) {
  const HungCase cases[] = {
      {"hold get-handles\n", "GetHandles", "IDI_GetHandles"},
      {"hold queue-read from=5 times=1\n", "QueueRead", "IDI_QueueRead"},
      // The eighth request is the shutdown's Trace Event Off.
      {"hold send-request from=8\n", "SendRequest handle=1 code=05", "IDI_SendRequest MAN_EVENT_OFF to adapter 1"},
  };
  for (const HungCase& c : cases) ExpectQuitEnds(c, 2);
}

// A reply under a tag that nothing waits for: after one quit request, 5
// seconds later.
TEST(HungDriver, OneQuitEndsAfterFiveSeconds) {
  ExpectQuitEnds({"hold register\nwait register 1\nstray reply 1000 0\n", "Register", "IDI_Register"}, 1);
}

}  // namespace
