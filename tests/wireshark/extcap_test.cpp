// vorn-extcap with the installed tshark: with the extcap folder pointed at
// the program (WIRESHARK_EXTCAP_DIR), `tshark -D` lists VORN's interfaces
// from a running idisim, and `tshark -i vorn1 -a packets:10` captures the
// bundled scenario's busy call live; idisim's request log shows, for the
// capturing connection, the same start-up and shutdown requests that vorn
// itself sends. tshark run as root ignores WIRESHARK_EXTCAP_DIR, so as root
// tshark and idisim run as the unprivileged user 65534 (setpriv), from
// copies in the test's own folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

#include "support/idisim_run.h"
#include "support/run_process.h"
#include "support/tshark.h"
#include "support/text_lines.h"

namespace {

const std::string kScenario = std::string(VORN_SOURCE_DIR) + "/tools/idisim/scenarios/mixed.txt";
constexpr const char kSetpriv[] = "/usr/bin/setpriv";

// The SendRequest lines of a request log, from the connection that switched
// trace delivery on (MAN_EVENT_ON, code 05) when the log marks connections.
std::vector<std::string> CapturingRequests(const std::string& log) {
  std::vector<std::string> connection, capturing;
  bool tracing = false;
  for (const std::string& line : SplitLines(log)) {
    if (line.rfind("Connection ", 0) == 0) {
      if (tracing) break;
      connection.clear();
      continue;
    }
    if (line.rfind("SendRequest", 0) != 0) continue;
    connection.push_back(line);
    if (line.find(" code=05 ") != std::string::npos) tracing = true;
  }
  return tracing ? connection : capturing;
}

class Extcap : public ::testing::Test {
 protected:
  void SetUp() override {
    tshark_ = FindTshark();
    if (tshark_.empty()) return;
    asRoot_ = geteuid() == 0;
    if (asRoot_ && access(kSetpriv, X_OK) != 0) return;
    dir_ = MakeTempDirectory();
    chmod(dir_.c_str(), 0755);
    std::string extcap = dir_ + "/extcap";
    mkdir(extcap.c_str(), 0755);
    // Copies of the programs, so that the unprivileged user needs no access
    // to the build folder.
    WriteFileText(extcap + "/vorn-extcap", ReadFileText(BinaryPath("vorn-extcap")));
    chmod((extcap + "/vorn-extcap").c_str(), 0755);
    WriteFileText(dir_ + "/idisim", ReadFileText(BinaryPath("idisim")));
    chmod((dir_ + "/idisim").c_str(), 0755);
    // The timeline ends with the last entry delivered; idisim then ends with
    // the client that traced it.
    WriteFileText(dir_ + "/scenario.txt", ReadFileText(kScenario) + "wait delivered\n");
    if (asRoot_) {
      for (std::string path : {dir_, extcap, extcap + "/vorn-extcap", dir_ + "/idisim", dir_ + "/scenario.txt"})
        if (chown(path.c_str(), 65534, 65534) != 0) return;
    }
    environment_ = {"HOME=" + dir_, "XDG_CONFIG_HOME=" + dir_ + "/.config", "WIRESHARK_EXTCAP_DIR=" + extcap,
                    "ORVEL_IDI_DEVICE=" + dir_ + "/device"};
    idisim_ = StartProcess(AsUser({dir_ + "/idisim", "--clients", "20", "--device", dir_ + "/device", "--log",
                                   dir_ + "/requests.log", dir_ + "/scenario.txt"}),
                           Options());
    ready_ = WaitUntil([&] { return access((dir_ + "/device").c_str(), F_OK) == 0; }, 10);
  }

  void TearDown() override {
    if (idisim_.pid > 0 && ProcessRunning(idisim_)) SignalProcess(idisim_, SIGTERM);
    if (idisim_.pid > 0) WaitProcess(idisim_, 10);
    // The copies of the programs are large.
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }

  // Runs as the unprivileged user when the test runs as root.
  std::vector<std::string> AsUser(std::vector<std::string> argv) const {
    if (!asRoot_) return argv;
    std::vector<std::string> user = {kSetpriv, "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    user.insert(user.end(), argv.begin(), argv.end());
    return user;
  }

  ProcessOptions Options(int timeoutSeconds = 30) const {
    ProcessOptions options;
    options.environment = environment_;
    options.workingDirectory = dir_;
    options.timeoutSeconds = timeoutSeconds;
    return options;
  }

  // False (with the test skipped or failed) when the checks cannot run here.
  bool Ready() {
    if (tshark_.empty() || (asRoot_ && access(kSetpriv, X_OK) != 0)) {
      if (TsharkRequired()) ADD_FAILURE() << "tshark (and, as root, setpriv) needed";
      return false;
    }
    EXPECT_TRUE(ready_) << "idisim did not start";
    return ready_;
  }

  std::string tshark_, dir_;
  bool asRoot_ = false, ready_ = false;
  std::vector<std::string> environment_;
  StartedProcess idisim_;
};

TEST_F(Extcap, TsharkListsTheInterfacesOfTheAdapters) {
  if (!Ready()) GTEST_SKIP() << "tshark or setpriv missing";
  ProcessResult r = RunProcess(AsUser({tshark_, "-D"}), Options());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find(". vorn1 (VORN adapter 1: Nerra Client BRI)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(". vorn-all (VORN: all adapters)\n"), std::string::npos) << r.out;
  EXPECT_NE(ReadFileText(dir_ + "/requests.log").find("Connection 1\nRegister\nGetHandles\n"), std::string::npos);
}

// make install into a prefix of its own: the note at its end names the
// settings under which tshark lists the installed plugin and the interfaces
// of the installed vorn-extcap (in Wireshark's own folders, outside the
// prefix, there is nothing of VORN's).
TEST_F(Extcap, InstalledIntoAPrefixTsharkFindsThePluginAndTheInterfaces) {
  if (!Ready()) GTEST_SKIP() << "tshark or setpriv missing";
  std::string prefix = dir_ + "/prefix";
  ProcessResult install = RunProcess({"/usr/bin/env", "cmake", "--install", VORN_BIN_DIR, "--prefix", prefix}, Options(120));
  ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
  std::string note = install.out + install.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(note, m, std::regex("\n  (WIRESHARK_PLUGIN_DIR=(\\S+) WIRESHARK_EXTCAP_DIR=(\\S+)) wireshark\n")))
      << note;
  EXPECT_EQ(m[2].str(), prefix + "/" + m[2].str().substr(prefix.size() + 1));
  EXPECT_EQ(access((m[2].str() + "/vorn.lua").c_str(), R_OK), 0) << m[2].str();
  EXPECT_EQ(access((m[3].str() + "/vorn-extcap").c_str(), X_OK), 0) << m[3].str();
  if (asRoot_) {
    for (const std::filesystem::directory_entry& e : std::filesystem::recursive_directory_iterator(prefix))
      ASSERT_EQ(lchown(e.path().c_str(), 65534, 65534), 0) << e.path();
  }
  ProcessOptions options = Options();
  options.environment = {"HOME=" + dir_, "XDG_CONFIG_HOME=" + dir_ + "/.config", "WIRESHARK_PLUGIN_DIR=" + m[2].str(),
                         "WIRESHARK_EXTCAP_DIR=" + m[3].str(), "ORVEL_IDI_DEVICE=" + dir_ + "/device"};
  ProcessResult plugins = RunProcess(AsUser({tshark_, "-G", "plugins"}), options);
  ASSERT_EQ(plugins.exitCode, 0) << plugins.err;
  EXPECT_NE(plugins.out.find("vorn.lua"), std::string::npos) << plugins.out;
  ProcessResult interfaces = RunProcess(AsUser({tshark_, "-D"}), options);
  ASSERT_EQ(interfaces.exitCode, 0) << interfaces.err;
  EXPECT_NE(interfaces.out.find(". vorn1 (VORN adapter 1: Nerra Client BRI)\n"), std::string::npos) << interfaces.out;
  EXPECT_NE(interfaces.out.find(". vorn-all (VORN: all adapters)\n"), std::string::npos) << interfaces.out;
}

// Without a driver tshark lists the interface that says why.
TEST_F(Extcap, TsharkShowsWhyThereIsNoAdapter) {
  if (!Ready()) GTEST_SKIP() << "tshark or setpriv missing";
  ProcessOptions options = Options();
  options.environment.push_back("ORVEL_IDI_DEVICE=" + dir_ + "/no-device");
  ProcessResult r = RunProcess(AsUser({tshark_, "-D"}), options);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find(". vorn-nodriver (VORN: no driver: VxD_Open: cannot connect to the device socket " + dir_ +
                       "/no-device (ORVEL_IDI_DEVICE names another path))\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("vorn1"), std::string::npos) << r.out;
}

TEST_F(Extcap, TsharkCapturesTheBusyCallLive) {
  if (!Ready()) GTEST_SKIP() << "tshark or setpriv missing";
  std::string out = dir_ + "/live.pcapng";
  ProcessResult r = RunProcess(AsUser({tshark_, "-n", "-i", "vorn1", "-a", "packets:10", "-w", out}), Options(60));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("10 packets captured"), std::string::npos) << r.err;
  // idisim ends with the capturing client, once it has shut its session down.
  ProcessResult sim = WaitProcess(idisim_, 20);
  EXPECT_EQ(sim.exitCode, 0) << sim.err;

  ProcessResult fields = RunProcess({tshark_, "-n", "-r", out, "-T", "fields", "-E", "separator=|", "-e",
                                     "frame.protocols", "-e", "q931.message_type", "-e", "q931.cause_value", "-e",
                                     "frame.comment", "-e", "_ws.malformed"});
  ASSERT_EQ(fields.exitCode, 0) << fields.err;
  std::vector<std::string> packets = SplitLines(fields.out);
  ASSERT_EQ(packets.size(), 10u) << fields.out;
  // Each message as its D-channel frame and as the signalling message.
  const char* types[] = {"0x05", "0x02", "0x45", "0x4d", "0x5a"};
  for (size_t i = 0; i < packets.size(); ++i) {
    SCOPED_TRACE(packets[i]);
    std::string expected = std::string(i % 2 ? "exported_pdu:q931|" : "lapd:q931|") + types[i / 2] + "|" +
                           (i / 2 == 2 ? "17" : "") + "|[Ctrl 1] ";
    EXPECT_EQ(packets[i].substr(0, expected.size()), expected);
    EXPECT_EQ(packets[i].substr(packets[i].size() - 1), "|") << "malformed";
  }

  // The start-up and the shutdown of the capture are those of vorn -c1.
  IdisimRun plain;
  ASSERT_TRUE(plain.Start(ReadFileText(kScenario) + "wait delivered\nwait reads 128\nsignal-client TERM\n"));
  ProcessResult vorn = plain.RunVorn({"-c1"});
  ASSERT_EQ(vorn.exitCode, 0) << vorn.out << vorn.err;
  std::vector<std::string> expected = CapturingRequests(plain.Log());
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(expected.back(), "SendRequest handle=1 code=ff id=41 payload=00");  // REMOVE
  EXPECT_EQ(CapturingRequests(ReadFileText(dir_ + "/requests.log")), expected);
}

// Wireshark closing the FIFO ends the capture as a stop does: the session is
// shut down (trace delivery off, the entity removed) and the exit code is 0.
TEST(ExtcapProgram, ClosedFifoShutsTheSessionDown) {
  IdisimRun sim;
  // Entries keep coming until the client leaves.
  ASSERT_TRUE(sim.Start("adapter handle=1 name=\"BRI\"\nmanage 1\nawait delivery 1\nload 1 1000000\n"));
  std::string fifo = sim.Directory() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string head;
  // The reader closes the FIFO once packets come (the section header alone
  // comes before the session has started).
  std::thread reader([&] {
    int fd = open(fifo.c_str(), O_RDONLY);
    char bytes[4096];
    ssize_t got = 0;
    while (fd >= 0 && head.size() < 1000 && (got = read(fd, bytes, sizeof bytes)) > 0)
      head.append(bytes, static_cast<size_t>(got));
    if (fd >= 0) close(fd);
  });
  ProcessOptions options;
  options.environment = {"ORVEL_IDI_DEVICE=" + sim.Device()};
  ProcessResult r = RunProcess(
      {BinaryPath("vorn-extcap"), "--capture", "--extcap-interface", "vorn1", "--fifo", fifo, "--all-entries"},
      options);
  reader.join();
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(head.substr(0, 4), std::string("\x0a\x0d\x0d\x0a", 4));  // a pcapng section
  // idisim ends once its client has gone, with every request in its log.
  EXPECT_EQ(sim.Finish().exitCode, 0);
  std::string log = sim.Log();
  EXPECT_NE(log.find("SendRequest handle=1 code=06 "), std::string::npos);  // MAN_EVENT_OFF
  EXPECT_NE(log.find("SendRequest handle=1 code=ff "), std::string::npos);  // REMOVE
}

// The trace switches reach the adapter as vorn's options do; a failure is
// one message on standard error and exit code 1.
TEST(ExtcapProgram, ConfigAndFailures) {
  ProcessResult config = RunProcess({BinaryPath("vorn-extcap"), "--extcap-config", "--extcap-interface", "vorn1"});
  ASSERT_EQ(config.exitCode, 0);
  for (const char* call : {"--all-off", "--no-b-channel", "--no-d-channel", "--no-strings", "--no-debug",
                           "--b-length", "--b-mask", "--audio-mask", "--eye-mask", "--facilities", "--all-entries"})
    EXPECT_NE(config.out.find(std::string("{call=") + call + "}"), std::string::npos) << call;
  ProcessResult dlts = RunProcess({BinaryPath("vorn-extcap"), "--extcap-dlts", "--extcap-interface", "vorn-all"});
  EXPECT_EQ(dlts.out, "dlt {number=177}{name=LINUX_LAPD}{display=LAPD, Q.931 and VORN's entries}\n");

  // No driver: the one interface says why, naming the device and the
  // variable as vorn's hint does; a capture on it fails with that reason, a
  // capture on an adapter's with the message vorn prints.
  ProcessOptions nowhere;
  std::string dir = MakeTempDirectory();
  nowhere.environment = {"ORVEL_IDI_DEVICE=" + dir + "/none"};
  ProcessResult list = RunProcess({BinaryPath("vorn-extcap"), "--extcap-interfaces"}, nowhere);
  EXPECT_EQ(list.exitCode, 0);
  std::string reason = "no driver: VxD_Open: cannot connect to the device socket " + dir +
                       "/none (ORVEL_IDI_DEVICE names another path)";
  std::string version = SplitLines(RunProcess({BinaryPath("vorn-extcap"), "--version"}).out)[0];  // "vorn-extcap 1.0.0 (..."
  version = version.substr(12, version.find(' ', 12) - 12);
  EXPECT_EQ(list.out, "extcap {version=" + version + "}{display=VORN ISDN trace}\n"
                      "interface {value=vorn-nodriver}{display=VORN: " + reason + "}\n");
  EXPECT_EQ(list.err, "");
  ProcessResult none = RunProcess(
      {BinaryPath("vorn-extcap"), "--capture", "--extcap-interface", "vorn-nodriver", "--fifo", dir + "/fifo"}, nowhere);
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.err, "vorn-extcap: " + reason + "\n");
  EXPECT_NE(access((dir + "/fifo").c_str(), F_OK), 0);
  ProcessResult capture = RunProcess(
      {BinaryPath("vorn-extcap"), "--capture", "--extcap-interface", "vorn1", "--fifo", dir + "/fifo"}, nowhere);
  EXPECT_EQ(capture.exitCode, 1);
  EXPECT_EQ(capture.out, "");
  EXPECT_EQ(capture.err.substr(0, capture.err.find('\n')), "VxD_Open ERROR") << capture.err;
  ProcessResult unknown = RunProcess({BinaryPath("vorn-extcap"), "--capture", "--bogus"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_EQ(unknown.err.substr(0, unknown.err.find('\n')), "vorn-extcap: unknown option '--bogus'");
}

}  // namespace
