// The Wireshark plugin tools/wireshark/vorn.lua read by the installed tshark
// on a capture that vorn wrote against idisim (the bundled scenario with a
// busy call and one entry of every record type): every record dissects
// without a Lua error or malformed packet, its fields are what vorn-decode
// prints for the same capture, frames and messages go on to LAPD and Q.931,
// and a display filter on the Q.931 cause finds the busy call. A capture with
// vorn's notes of a gap (trace switches turned) shows them as GAP packets.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>
#include <sstream>

#include "adapter/selected_adapters.h"
#include "common/trace_settings.h"
#include "capture/capture_file.h"
#include "output/trace_capture_hook.h"
#include "support/idisim_run.h"
#include "support/run_process.h"
#include "support/tshark.h"

namespace {

const std::string kPlugin = std::string(VORN_SOURCE_DIR) + "/tools/wireshark/vorn.lua";
const std::string kEnd = "wait delivered\nwait reads 128\nsignal-client TERM\n";

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

// One entry as vorn-decode prints it: controller, time and the first line of
// its text (the lines after it belong to the same entry).
struct Printed {
  std::string controller, time, line;
};

std::vector<Printed> PrintedEntries(const std::string& text) {
  std::vector<Printed> entries;
  for (const std::string& line : Split(text, '\n')) {
    size_t dash = line.find(" - ");
    if (line.rfind("[Ctrl ", 0) != 0 || dash == std::string::npos) continue;
    size_t close = line.find("] ");
    entries.push_back({line.substr(6, close - 6), line.substr(close + 2, dash - close - 2), line.substr(dash + 3)});
  }
  return entries;
}

// The capture of the bundled scenario, written by vorn -p.
class LuaPlugin : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sim_ = new IdisimRun;
    std::string scenario = ReadFileText(std::string(VORN_SOURCE_DIR) + "/tools/idisim/scenarios/mixed.txt");
    ASSERT_FALSE(scenario.empty());
    ASSERT_TRUE(sim_->Start(scenario + kEnd));
    ProcessResult r = sim_->RunVorn({"-c1", "-*1", "-$1", "-pmixed.pcap"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    capture_ = sim_->Directory() + "/mixed.pcap";
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }

  static ProcessResult Tshark(const std::string& tshark, const std::vector<std::string>& arguments,
                              const ProcessOptions& options = {}) {
    std::vector<std::string> argv = {tshark, "-n", "-X", "lua_script:" + kPlugin, "-r", capture_};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProcess(argv, options);
  }

  static IdisimRun* sim_;
  static std::string capture_;
};

IdisimRun* LuaPlugin::sim_ = nullptr;
std::string LuaPlugin::capture_;

TEST_F(LuaPlugin, EveryRecordDissectsWithTheFieldsVornDecodePrints) {
  TSHARK_OR_SKIP(tshark);
  ProcessResult text = RunProcess({BinaryPath("vorn-decode"), capture_});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  std::vector<Printed> printed = PrintedEntries(text.out);
  ProcessResult fields = Tshark(tshark, {"-T", "fields", "-E", "separator=/t", "-e", "vorn.controller", "-e",
                                         "vorn.time", "-e", "vorn.record_type", "-e", "vorn.line", "-e",
                                         "vorn.direction", "-e", "frame.protocols", "-e", "_ws.malformed", "-e",
                                         "_ws.expert.message", "-e", "vorn.frame_role"});
  ASSERT_EQ(fields.exitCode, 0) << fields.err;
  EXPECT_EQ(fields.err.find("Lua"), std::string::npos) << fields.err;
  std::vector<std::string> packets = Split(fields.out, '\n');
  ASSERT_EQ(packets.size(), printed.size()) << fields.out;

  std::set<int> types;
  for (size_t i = 0; i < packets.size(); ++i) {
    std::vector<std::string> f = Split(packets[i], '\t');
    f.resize(9);
    SCOPED_TRACE("packet " + std::to_string(i + 1) + ": " + packets[i]);
    EXPECT_EQ(f[0], printed[i].controller);
    EXPECT_EQ(f[1], printed[i].time);
    EXPECT_EQ(f[3], printed[i].line);
    EXPECT_EQ(f[6], "") << "malformed";
    EXPECT_EQ(f[7].find("Lua Error"), std::string::npos);
    types.insert(std::stoi(f[2]));
    // What the line shows as sent (X) or received (R) is the direction field.
    const std::string& line = printed[i].line;
    std::string tag = line.substr(0, line.find('('));
    if (tag == "D-X" || tag == "SIG-X") {
      EXPECT_EQ(f[4], "X");
    }
    if (tag == "D-R" || tag == "SIG-R") {
      EXPECT_EQ(f[4], "R");
    }
    // Frames go on to LAPD and Q.931, complete messages to Q.931.
    if (tag == "D-X" || tag == "D-R") {
      EXPECT_EQ(f[5], "vorn:lapd:q931");
      EXPECT_EQ(f[8], "command");  // I frames, with the C/R bit of the side that sent them
    }
    if (tag == "SIG-X" || tag == "SIG-R") {
      EXPECT_EQ(f[5], "vorn:q931");
    }
    if (line.rfind("B1-X(", 0) == 0 || line.rfind("B-1-R(", 0) == 0) {
      EXPECT_EQ(f[5], "vorn:data");
    }
    if (line.rfind("TASK ", 0) == 0 || line == "dial 5550001") {
      EXPECT_EQ(f[5], "vorn:data-text-lines");
    }
  }
  // The scenario holds every record type that VORN decodes, and one it does not (17).
  std::set<int> expected = {1,  2,  3,  4,  5,  6,  7,  8,  9,   10,  11,  12,  13,  14,  15,  16,  17, 18,
                            19, 20, 21, 22, 23, 24, 25, 50, 128, 129, 130, 131, 201, 202, 220, 221, 222};
  EXPECT_EQ(types, expected);
}

TEST_F(LuaPlugin, CauseFilterFindsTheBusyCall) {
  TSHARK_OR_SKIP(tshark);
  ProcessResult r = Tshark(tshark, {"-Y", "q931.cause_value == 17", "-T", "fields", "-E", "separator=/t", "-e",
                                    "vorn.record_type", "-e", "_ws.col.Info"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The DISCONNECT as a D-channel frame, as the message assembled from two
  // parts, and inside the adapter's call-failed event.
  EXPECT_EQ(r.out,
            "4\tD-R: TEI:64 I, N(R)=1, N(S)=1 | DISCONNECT\n"
            "21\tSIG: DISCONNECT\n"
            "22\tEVENT: EVENT: Call failed in State 'Call delivered' | DISCONNECT\n");
  // The assembled message names the parts it was made of.
  ProcessResult parts = Tshark(tshark, {"-Y", "vorn.record_type == 21 && q931.cause_value == 17", "-T", "fields",
                                        "-e", "frame.number", "-e", "vorn.part.frame", "-e", "vorn.assembled_length"});
  ASSERT_EQ(parts.exitCode, 0) << parts.err;
  std::vector<std::string> f = Split(parts.out.substr(0, parts.out.find('\n')), '\t');
  ASSERT_EQ(f.size(), 3u) << parts.out;
  EXPECT_EQ(std::stoi(f[1]), std::stoi(f[0]) - 1);
  EXPECT_EQ(f[2], "12");
}

TEST_F(LuaPlugin, LoadsFromThePersonalPluginsFolder) {
  TSHARK_OR_SKIP(tshark);
  std::string home = MakeTempDirectory();
  std::string folder = home + "/.local/lib/wireshark/plugins";
  for (std::string path : {home + "/.local", home + "/.local/lib", home + "/.local/lib/wireshark", folder})
    mkdir(path.c_str(), 0700);
  WriteFileText(folder + "/vorn.lua", ReadFileText(kPlugin));
  ProcessOptions options;
  options.environment = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config"};
  ProcessResult r = RunProcess({tshark, "-n", "-r", capture_, "-Y", "vorn.record_type == 16", "-T", "fields", "-e",
                                "vorn.task", "-e", "vorn.text"},
                               options);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "3\ttask text\n");
}

// Installed and named with -X lua_script: as well (the README's command with
// the plugin installed), or named twice: registered once, without a Lua error.
TEST_F(LuaPlugin, LoadedTwiceRegistersOnce) {
  TSHARK_OR_SKIP(tshark);
  std::string home = MakeTempDirectory();
  std::string folder = home + "/.local/lib/wireshark/plugins";
  for (std::string path : {home + "/.local", home + "/.local/lib", home + "/.local/lib/wireshark", folder})
    mkdir(path.c_str(), 0700);
  WriteFileText(folder + "/vorn.lua", ReadFileText(kPlugin));
  ProcessOptions options;
  options.environment = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config"};
  for (bool twice : {false, true}) {
    SCOPED_TRACE(twice ? "named twice" : "installed and named");
    std::vector<std::string> argv = {"-Y", "vorn.record_type == 16", "-T", "fields", "-e", "vorn.task", "-e", "vorn.text"};
    if (twice) argv.insert(argv.begin(), {"-X", "lua_script:" + kPlugin});
    ProcessResult r = Tshark(tshark, argv, options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("Lua"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "3\ttask text\n");
  }
}

// A SETUP of controller 3, then complete tracing and the D-channel events
// switched off and on again, overlapping: the notes as vorn writes them.
std::string GapCapture() {
  std::string path = MakeTempDirectory() + "/gap.pcap";
  EXPECT_EQ(CaptureOpen(path.c_str()), 0);
  selectedAdapters.handle[0] = 3;
  selectedAdapters.count = 1;
  const uint8_t setup[] = {0x39, 0x30, 0, 0, 18, 0, 21, 0, 1, 0, 14, 0, 0x10, 0, 0, 0,
                           0x08, 0x01, 0x05, 0x05, 0x04, 0x01, 0x88, 0x18, 0x01, 0x89, 0, 0};
  CaptureTraceEntry(0, MakeByteView(setup, sizeof setup));
  traceSettings.traceAll = false;
  CaptureTraceSwitch(0, kSwitchCompleteTrace, false);
  traceSettings.dChannelEvents = false;
  CaptureTraceSwitch(0, kSwitchDChannelEvents, false);
  traceSettings.traceAll = true;
  CaptureTraceSwitch(0, kSwitchCompleteTrace, true);
  traceSettings.dChannelEvents = true;
  CaptureTraceSwitch(0, kSwitchDChannelEvents, true);
  EXPECT_EQ(CaptureClose(), 0);
  return path;
}

TEST(LuaPluginGap, NotesOfTheTraceSwitchesShowAsGapPackets) {
  TSHARK_OR_SKIP(tshark);
  std::string capture = GapCapture();
  const std::string texts[] = {"Trace gap begins: complete tracing switched off",
                               "Trace gap goes on: D-channel events switched off",
                               "Trace gap goes on: complete tracing switched on, D-channel events still off",
                               "Trace gap ends: D-channel events switched on"};
  // vorn-decode prints each note as a line of its own, on the clock of the entry before.
  ProcessResult text = RunProcess({BinaryPath("vorn-decode"), capture});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  std::string expected;
  for (const std::string& t : texts) expected += "[Ctrl 3] 0:0012:345 - " + t + "\n";
  size_t notesAt = text.out.find("[Ctrl 3] 0:0012:345 - Trace");
  ASSERT_NE(notesAt, std::string::npos) << text.out;
  EXPECT_EQ(text.out.substr(notesAt), expected);

  ProcessResult fields = RunProcess({tshark, "-n", "-X", "lua_script:" + kPlugin, "-r", capture, "-Y", "vorn.gap",
                                     "-T", "fields", "-E", "separator=/t", "-e", "vorn.controller", "-e",
                                     "vorn.note", "-e", "vorn.gap", "-e", "_ws.col.Info", "-e",
                                     "_ws.expert.message"});
  ASSERT_EQ(fields.exitCode, 0) << fields.err;
  EXPECT_EQ(fields.err.find("Lua"), std::string::npos) << fields.err;
  const char* notes[] = {"0x0001\tcomplete tracing switched off", "0x0002\tD-channel events switched off",
                         "0x0101\tcomplete tracing switched on", "0x0102\tD-channel events switched on"};
  std::vector<std::string> packets = Split(fields.out, '\n');
  ASSERT_EQ(packets.size(), 4u) << fields.out;
  for (size_t i = 0; i < 4; ++i) {
    std::string gap = std::string(notes[i]).substr(7);
    EXPECT_EQ(packets[i], "3\t" + std::string(notes[i]) + "\tGAP: " + texts[i] + "\tTrace gap: " + gap +
                              "; calls open across it are seen in part");
  }

  // Without the plugin the notes are USER0 packets like the entries, their text in the bytes.
  ProcessResult plain = RunProcess({tshark, "-n", "-r", capture, "-T", "fields", "-e", "frame.len", "-e",
                                    "frame.protocols"});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  std::vector<std::string> frames = Split(plain.out, '\n');
  ASSERT_EQ(frames.size(), 5u) << plain.out;
  for (size_t i = 1; i < 5; ++i) EXPECT_EQ(frames[i], std::to_string(4 + ((8 + texts[i - 1].size() + 1 + 3) & ~3u)) + "\tuser_dlt:data") << plain.out;
}

}  // namespace
