// vorn against idisim with complete tracing (e) or the D-channel events (d)
// switched off and on while -p records: the capture notes both switches
// where they happened, vorn-decode prints them as lines (also in the trace of
// the call open across the gap, and as text packets of the Wireshark export),
// the log file is the trace without them, and --expert raises nothing for the
// call that was open across the gap, while the same capture without its notes
// (the messages missing for no known reason) raises the unexpected CONNECT
// ACKNOWLEDGE.
#include <gtest/gtest.h>

#include <cstdint>

#include "live_session.h"
#include "support/tshark.h"

namespace {

// The adapter plays the user side of an incoming call: SETUP received; its
// ALERTING and CONNECT go out while the gap is open (idisim drops them);
// after it CONNECT ACKNOWLEDGE, and the user clears.
std::string Scenario(const std::string& gapOpen, const std::string& gapClosed) {
  return "adapter handle=1\nmanage 1\nawait delivery 1\n"
         "trace 1 now 21 0 w:1 w:16 10000000 080105050403 8090a3180189\n" +
         gapOpen +
         "\ntrace 1 now 21 0 w:1 w:8 20000000 08018501\n"
         "trace 1 now 21 0 w:1 w:8 20000000 08018507\n"
         "mark hidden\n" +
         gapClosed +
         "\ntrace 1 now 21 0 w:1 w:8 10000000 0801050f\n"
         "trace 1 now 21 0 w:1 w:12 20000000 08018545 08028090\n"
         "trace 1 now 21 0 w:1 w:8 10000000 0801054d\n"
         "trace 1 now 21 0 w:1 w:8 20000000 0801855a\n";
}

const std::string kSetup("\x08\x01\x05\x05\x04\x03\x80\x90\xa3", 9);
const std::string kReleaseComplete("\x08\x01\x85\x5a", 4);

// The capture without the records whose note word is not 0.
std::string WithoutNotes(const std::string& pcap) {
  std::string out = pcap.substr(0, 24);
  for (size_t at = 24; at + 16 <= pcap.size();) {
    uint32_t length = 0;
    for (int i = 3; i >= 0; --i) length = length << 8 | static_cast<uint8_t>(pcap[at + 8 + i]);
    bool note = length >= 4 && (pcap[at + 18] != 0 || pcap[at + 19] != 0);
    if (!note) out += pcap.substr(at, 16 + length);
    at += 16 + length;
  }
  return out;
}

std::vector<std::string> LinesWith(const std::string& text, const std::string& part) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.find(part) != std::string::npos) lines.push_back(line);
  return lines;
}

struct GapCase {
  std::string key;
  std::string gapOpen, gapClosed;  // the scenario's steps that wait for the switch
  std::string begins, ends;        // the notes' texts
};

void PrintTo(const GapCase& c, std::ostream* out) { *out << "key " << c.key; }

class TraceGap : public ::testing::TestWithParam<GapCase> {};

TEST_P(TraceGap, IsNotedInTheCaptureAndRaisesNothingForTheCallAcrossIt) {
  const GapCase& c = GetParam();
  LiveSession s;
  ASSERT_TRUE(s.Start(Scenario(c.gapOpen, c.gapClosed)));
  s.StartVorn({"-pgap.pcap"});
  // The SETUP is in the capture before the switch: the call is open across the gap.
  ASSERT_TRUE(WaitUntil([&] { return s.File("gap.pcap").find(kSetup) != std::string::npos; }));
  s.Keys(c.key);
  ASSERT_TRUE(WaitUntil([&] { return s.sim.Log().find("Mark hidden\n") != std::string::npos; }));
  s.Keys(c.key);
  ASSERT_TRUE(WaitUntil([&] { return s.File("gap.pcap").find(kReleaseComplete) != std::string::npos; }));
  s.Keys("q");
  ProcessResult r = s.Wait();
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;

  const std::string dir = s.sim.Directory();
  const std::string capture = s.File("gap.pcap");
  WriteFileText(dir + "/twin.pcap", WithoutNotes(capture));
  ProcessResult text = RunProcess({BinaryPath("vorn-decode"), dir + "/gap.pcap"});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  std::vector<std::string> notes = LinesWith(text.out, "Trace gap");
  ASSERT_EQ(notes.size(), 2u) << text.out;
  EXPECT_EQ(notes[0].substr(0, 9), "[Ctrl 1] ");
  EXPECT_EQ(notes[0].substr(notes[0].find(" - ") + 3), c.begins);
  EXPECT_EQ(notes[1].substr(notes[1].find(" - ") + 3), c.ends);
  // Between them: the messages the gap held are not in the trace.
  EXPECT_EQ(text.out.find("ALERT"), std::string::npos) << text.out;
  // The trace of the call alone shows the gap it was open across.
  ProcessResult call = RunProcess({BinaryPath("vorn-decode"), "--call", "1:05:in", dir + "/gap.pcap"});
  ASSERT_EQ(call.exitCode, 0) << call.err;
  EXPECT_EQ(LinesWith(call.out, "Trace gap"), notes) << call.out;

  // The log file holds the same trace without the notes.
  ProcessResult twinText = RunProcess({BinaryPath("vorn-decode"), dir + "/twin.pcap"});
  ASSERT_EQ(twinText.exitCode, 0) << twinText.err;
  const std::string log = s.File("vorn1.txt");
  ASSERT_GE(log.size(), twinText.out.size());
  EXPECT_EQ(log.substr(log.size() - twinText.out.size()), twinText.out) << log;
  EXPECT_EQ(LinesWith(twinText.out, "Trace gap").size(), 0u);

  ProcessResult expert = RunProcess({BinaryPath("vorn-decode"), "--expert", dir + "/gap.pcap"});
  ASSERT_EQ(expert.exitCode, 0) << expert.err;
  EXPECT_NE(expert.out.find(" 0 errors, 0 warnings"), std::string::npos) << expert.out;
  ProcessResult twin = RunProcess({BinaryPath("vorn-decode"), "--expert", dir + "/twin.pcap"});
  ASSERT_EQ(twin.exitCode, 0) << twin.err;
  std::vector<std::string> unexpected = LinesWith(twin.out, "error unexpected-message 1:05:in CONN_ACK");
  EXPECT_EQ(unexpected.size(), 1u) << twin.out;

  // The export for Wireshark without the plugin has the gap as two text packets.
  TSHARK_OR_SKIP(tshark);
  ProcessResult exported = RunProcess({BinaryPath("vorn-decode"), "--pcapng", dir + "/gap.pcapng", dir + "/gap.pcap"});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  ProcessResult packets = RunProcess({tshark, "-n", "-r", dir + "/gap.pcapng", "-Y", "frame.comment contains \"Trace gap\"",
                                      "-T", "fields", "-e", "frame.comment", "-e", "frame.protocols"});
  ASSERT_EQ(packets.exitCode, 0) << packets.err;
  const std::string asText = "\texported_pdu:data-text-lines\n";
  EXPECT_EQ(packets.out, notes[0] + asText + notes[1] + asText);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TraceGap,
    ::testing::Values(GapCase{"e", "await no-delivery 1", "await delivery 1",
                              "Trace gap begins: complete tracing switched off",
                              "Trace gap ends: complete tracing switched on"},
                      GapCase{"d", "await request 1 MAN_WRITE \"Trace\\\\Event Enable\"",
                              "await request 1 MAN_WRITE \"Trace\\\\Event Enable\" 2",
                              "Trace gap begins: D-channel events switched off",
                              "Trace gap ends: D-channel events switched on"}),
    [](const ::testing::TestParamInfo<GapCase>& info) {
      return info.param.key == "e" ? std::string("CompleteTracing") : std::string("DChannelEvents");
    });

}  // namespace
