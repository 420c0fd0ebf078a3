// vorn against a driver that misbehaves: answers for no request or read at
// all, and replies longer than the request's output buffer. The transport
// skips exactly those bytes: the run is the same as one without them.
#include <gtest/gtest.h>

#include "live_session.h"

namespace {

struct SessionRun {
  ProcessResult vorn;
  std::string log, requests;
};

SessionRun RunWith(const std::string& strays, const std::string& straysWhileTracing) {
  SessionRun run;
  IdisimRun sim;
  if (!sim.Start("adapter handle=1 name=\"Card\"\nmanage 1 card-type=9 serial=77 protocol=P1 dsp=D1\n" + strays +
                 "await delivery 1\ntrace 1 1500 24 0 \"s:one entry\"\n" + straysWhileTracing +
                 "trace 1 2500 3 0 w:3 080100\nwait delivered\nwait reads 128\nsignal-client TERM\n"))
    return run;
  run.vorn = sim.RunVorn({});
  run.log = ReadFileText(sim.Directory() + "/vorn1.txt");
  run.requests = sim.Log();
  EXPECT_EQ(sim.Finish().exitCode, 0);
  return run;
}

TEST(DriverAnswers, StrayAndOversizedAnswersAreSkippedExactly) {
  const SessionRun plain = RunWith("", "");
  ASSERT_EQ(plain.vorn.exitCode, 0);
  ASSERT_NE(plain.log.find("[Ctrl 1] 0:0002:500 - D-X(003) 08 01 00\n"), std::string::npos) << plain.log;
  struct Case {
    const char* name;
    std::string strays, whileTracing;
  } cases[] = {
      // Byte counts that are no multiple of a frame header, so that bytes
      // left unskipped can never pass for whole frames.
      // Before the first request: no read is queued and no reply awaited.
      {"completion of an idle slot", "stray completion 5 101\n", ""},
      {"completion of a slot beyond the queue", "stray completion 300 41\n", ""},
      {"read start result with bytes", "stray read-status 9 21\n", ""},
      {"reply to no request", "stray reply 77 25\n", ""},
      // Longer than the output buffer: the name, the return code, a request block.
      {"long adapter name", "stray long-reply adapter-name 1 3001\n", ""},
      {"long return code", "stray long-reply get-last-rc 2 67\n", ""},
      {"long request reply", "stray long-reply send-request 3 9\n", ""},
      // While the reads are pending: more than the transport receives at once.
      {"large completion while tracing", "", "stray completion 200 70001\n"},
  };
  for (const Case& c : cases) {
    if (getenv("ONLY") && std::string(getenv("ONLY")) != c.name) continue;
    SessionRun run = RunWith(c.strays, c.whileTracing);
    EXPECT_EQ(run.vorn.exitCode, 0) << c.name << "\n" << run.vorn.out;
    EXPECT_EQ(run.vorn.out, plain.vorn.out) << c.name;
    EXPECT_EQ(run.log, plain.log) << c.name;
    EXPECT_EQ(run.requests, plain.requests) << c.name;
  }
}

}  // namespace

// A quit signal while vorn waits on the driver: the driver holds the reply
// back, the signal is sent, then the reply comes. vorn ends as q does: trace
// delivery switched off if it was on, the entity removed.
TEST(DriverAnswers, QuitSignalWhileARequestWaitsOnTheDriver) {
  struct Case {
    std::string held;     // the request whose reply is held back: OPERATION N
    std::string request;  // that request, as the request log describes it
    const char* signal;
  } cases[] = {
      // Before any read is queued the main thread alone reads the socket:
      // the signal interrupts its wait for the reply.
      {"register 1", "", "TERM"},
      {"get-handles 1", "", "INT"},
      {"adapter-name 1", "", "HUP"},
      // Later the MessageThread may be the one reading.
      {"send-request 5", "1 MAN_READ Info", "TERM"},
      {"send-request 6", "1 MAN_EVENT_ON Trace\\Log Buffer", "INT"},
      {"get-last-rc 6", "", "HUP"},
  };
  for (const Case& c : cases) {
    LiveSession s;
    ASSERT_TRUE(s.Start("adapter handle=1\nmanage 1\nwithhold " + c.held + "\nwait " + c.held + "\nsignal-client " +
                        c.signal + "\nrelease\n"));
    ProcessResult r = s.sim.RunVorn({});
    EXPECT_EQ(r.exitCode, 0) << c.held << "\n" << r.out << r.err;
    std::vector<std::string> requests = s.Requests();
    // Never left tracing: delivery switched off as often as on, the entity
    // removed last.
    ASSERT_FALSE(requests.empty()) << c.held;
    EXPECT_EQ(requests.back(), "1 REMOVE") << c.held;
    EXPECT_EQ(s.Count("1 MAN_EVENT_OFF Trace\\Log Buffer"), s.Count("1 MAN_EVENT_ON Trace\\Log Buffer")) << c.held;
    if (!c.request.empty()) {
      EXPECT_EQ(s.Count(c.request), 1) << c.held;
    }
    EXPECT_EQ(r.out.find("failed"), std::string::npos) << r.out;
    const std::string log = s.sim.LogWithoutReads();
    EXPECT_EQ(log.substr(log.rfind('\n', log.size() - 2) + 1), "GetLastRC handle=1\n") << c.held;
    EXPECT_EQ(s.sim.Finish().exitCode, 0);
  }
}
