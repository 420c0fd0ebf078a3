// vorn against idisim: the log file's name, the ring-buffer segments and
// their extraction with -r, -v with -w, a log on a full disk, and the -p
// capture beside the log.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "live_session.h"

namespace {

const std::string kHeader = "ISDN Management Console Log\n===========================\n";
const std::string kEnd = "wait delivered\nwait reads 128\nsignal-client TERM\n";
const std::string kCard =
    "[Ctrl 1] 0:0000:000 - Card Type: 9 #77\n"
    "[Ctrl 1] 0:0000:000 - Protocol Build: P1\n"
    "[Ctrl 1] 0:0000:000 - DSP Code Build: D1\n";
const std::string kAdapter = "adapter handle=1\nmanage 1 card-type=9 serial=77 protocol=P1 dsp=D1\n";
const std::string kEntries =
    "await delivery 1\ntrace 1 1500 24 0 \"s:one entry\"\ntrace 1 2500 3 0 w:3 080100\n";
const std::string kEntryLines =
    "[Ctrl 1] 0:0001:500 - one entry\n[Ctrl 1] 0:0002:500 - D-X(003) 08 01 00\n";

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

TEST(LogFile, Names) {
  const std::string one = "adapter handle=1\nmanage 1\nawait delivery 1\n";
  const std::string two = "adapter handle=1\nadapter handle=2\nmanage 1\nmanage 2\n";
  struct Case {
    std::string scenario;
    std::vector<std::string> args;
    std::string name, absent;
  } cases[] = {
      {one, {"-fmy.txt"}, "my.txt", "vorn1.txt"},
      {one, {"given.txt"}, "given.txt", "vorn1.txt"},
      {one, {}, "vorn1.txt", "vorn0.txt"},
      // Several adapters share one log named after the adapter number.
      {two + "await delivery 1\nawait delivery 2\n", {"-c255", "-fmy.txt"}, "vorn255.txt", "my.txt"},
      {two + "await delivery 2\n", {"-c2", "-fmy.txt"}, "my.txt", "vorn2.txt"},
  };
  for (const Case& c : cases) {
    IdisimRun sim;
    ASSERT_TRUE(sim.Start(c.scenario + kEnd));
    ProcessResult r = sim.RunVorn(c.args);
    EXPECT_EQ(r.exitCode, 0) << c.name;
    std::string log = ReadFileText(sim.Directory() + "/" + c.name);
    EXPECT_EQ(log.substr(0, kHeader.size()), kHeader) << c.name;
    EXPECT_FALSE(Exists(sim.Directory() + "/" + c.absent)) << c.absent;
    sim.Finish();
  }
}

TEST(LogFile, FullDiskEndsTheProgram) {
  IdisimRun sim;
  ASSERT_TRUE(sim.Start(kAdapter + kEntries + kEnd));
  ProcessResult r = sim.RunVorn({"-f/dev/full"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("E: can't write /dev/full. ERRNO=28\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("E: can't write /dev/full. ERRNO=28\n"), r.out.rfind("E: can't write"));
  EXPECT_TRUE(Exists("/dev/full"));
}

// With -v the trace goes to standard output: on a full disk the program ends
// with the write error on standard error, exit code 1.
TEST(LogFile, FullStandardOutputEndsTheProgram) {
  IdisimRun sim;
  ASSERT_TRUE(sim.Start(kAdapter + kEntries + kEnd));
  ProcessOptions options = sim.VornOptions("");
  ProcessResult r = RunProcess({"/bin/sh", "-c", "exec \"$0\" -v >/dev/full", BinaryPath("vorn")}, options);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("E: can't write stdout. ERRNO=28"), std::string::npos) << r.err;
}

TEST(LogFile, LogThatCannotBeOpened) {
  IdisimRun sim;
  ASSERT_TRUE(sim.Start(kAdapter));
  ProcessResult r = sim.RunVorn({"-fno/such/dir/log.txt"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("Can't not open Logfile <no/such/dir/log.txt>!\n"), std::string::npos) << r.out;
}

TEST(RingSegments, RotationCardLinesAndExtraction) {
  IdisimRun sim;
  for (int i = 0; i < 4; ++i) WriteFileText(sim.Directory() + "/vorn." + std::to_string(i), "an earlier run\n");
  ASSERT_TRUE(sim.Start(kAdapter + "await delivery 1\nload 1 3000\n" + kEnd));
  ProcessResult r = sim.RunVorn({"-w128"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("  --------     RING BUFFER mode is active     --------\n"
                       "  ring buffer segments: vorn.0->vorn.1->vorn.2->vorn.3\n"
                       "  segment size: 128 KBytes\n"),
            std::string::npos);
  std::string segments[4];
  for (int i = 0; i < 4; ++i) segments[i] = ReadFileText(sim.Directory() + "/vorn." + std::to_string(i));
  // Every segment begins with the card lines (3000 entries make more than
  // five segments of 32768 bytes, so the header has left the ring), and is
  // closed once it has reached its size, within one entry.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(segments[i].substr(0, kCard.size()), kCard) << i;
    EXPECT_EQ(segments[i].find("an earlier run"), std::string::npos);
    EXPECT_EQ(segments[i].find(kHeader), std::string::npos);
    if (i > 0) {
      EXPECT_GE(segments[i].size(), 32768u) << i;
      EXPECT_LT(segments[i].size(), 32768u + 200) << i;
    }
  }

  // -r joins them oldest first; options before it take effect, -r ends the run.
  ProcessOptions options;
  options.workingDirectory = sim.Directory();
  ProcessResult x = RunProcess({BinaryPath("vorn"), "-v", "-rjoined.txt", "-bogus"}, options);
  EXPECT_EQ(x.exitCode, 0);
  EXPECT_EQ(x.out, kHeader +
                       "Begin data extraction ...\n"
                       "  process segment vorn.3\n"
                       "  process segment vorn.2\n"
                       "  process segment vorn.1\n"
                       "  process segment vorn.0\n"
                       "data was sucessfully extracted to file 'joined.txt'\n");
  EXPECT_EQ(ReadFileText(sim.Directory() + "/joined.txt"), segments[3] + segments[2] + segments[1] + segments[0]);
}

TEST(RingSegments, ExtractionFailures) {
  struct Case {
    int missing;  // segment not there, or -1
    std::string output;
    std::string messages;
    int directory = -1;  // a segment that is a directory: it opens but cannot be read
    bool big = false;    // segments larger than one copy block
  } cases[] = {
      {2, "out.txt",
       "Begin data extraction ...\n  process segment vorn.3\n  process segment vorn.2\n"
       "E: can't open segment file 'vorn.2'. ERRNO=2\n"},
      {-1, "no/such/dir/out.txt", "Begin data extraction ...\nE: can't create output file 'no/such/dir/out.txt'. ERRNO=2\n"},
      {-1, "/dev/full",
       "Begin data extraction ...\n  process segment vorn.3\n  process segment vorn.2\n  process segment vorn.1\n"
       "  process segment vorn.0\nE: can't write output file '/dev/full'. ERRNO=28\n"},
      {-1, "/dev/full",
       "Begin data extraction ...\n  process segment vorn.3\n"
       "E: can't write segment 'vorn.3' to output file '/dev/full'. ERRNO=28\n",
       -1, true},
      {1, "out.txt",
       "Begin data extraction ...\n  process segment vorn.3\n  process segment vorn.2\n  process segment vorn.1\n"
       "E: can't read segment file 'vorn.1'. ERRNO=21\n",
       1},
  };
  for (const Case& c : cases) {
    std::string dir = MakeTempDirectory();
    for (int i = 0; i < 4; ++i)
      if (i != c.missing) WriteFileText(dir + "/vorn." + std::to_string(i), c.big ? std::string(40000, 'x') : "segment\n");
    if (c.directory >= 0) mkdir((dir + "/vorn." + std::to_string(c.directory)).c_str(), 0700);
    ProcessOptions options;
    options.workingDirectory = dir;
    ProcessResult r = RunProcess({BinaryPath("vorn"), "-r" + c.output}, options);
    EXPECT_EQ(r.exitCode, 1) << c.output;
    EXPECT_EQ(r.out, c.messages);
    EXPECT_FALSE(Exists(dir + "/out.txt"));
  }
  EXPECT_TRUE(Exists("/dev/full"));
}

// A segment turns over once it holds its size: one that reaches exactly
// 32768 bytes (-w128) is closed before the next entry, one a byte short of it
// takes that entry too and is closed after it.
TEST(RingSegments, TurnOverAtExactlyTheSegmentSize) {
  const size_t kSegment = 32768, kLine = std::string("[Ctrl 1] 0:0001:000 - \n").size();
  for (size_t filled : {kSegment, kSegment - 1}) {
    std::string scenario = kAdapter + "await delivery 1\n";
    size_t size = kHeader.size() + kCard.size();
    for (int n = 0; n < 250; ++n, size += kLine + 100) scenario += "trace 1 1000 24 0 s:" + std::string(100, 'a') + "\n";
    scenario += "trace 1 1000 24 0 s:" + std::string(filled - size - kLine, 'b') + "\n";
    scenario += "trace 1 1000 24 0 s:after\n";
    IdisimRun sim;
    ASSERT_TRUE(sim.Start(scenario + kEnd));
    ProcessResult r = sim.RunVorn({"-w128"});
    EXPECT_EQ(r.exitCode, 0) << filled;
    std::string newest = ReadFileText(sim.Directory() + "/vorn.0"), older = ReadFileText(sim.Directory() + "/vorn.1");
    const std::string after = "[Ctrl 1] 0:0001:000 - after\n";
    if (filled == kSegment) {
      EXPECT_EQ(older.size(), kSegment);
      EXPECT_EQ(newest, kCard + after);
    } else {
      EXPECT_EQ(older.size(), filled + after.size());
      EXPECT_EQ(older.substr(older.size() - after.size()), after);
      EXPECT_EQ(newest, kCard);
    }
  }
}

TEST(RingSegments, WithStandardOutputNoSegmentIsWritten) {
  IdisimRun sim;
  ASSERT_TRUE(sim.Start(kAdapter + kEntries + kEnd));
  ProcessResult r = sim.RunVorn({"-w512", "-v"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kHeader +
                       "[C:1] 0:0000:000 - Card Type: 9 #77\n"
                       "[C:1] 0:0000:000 - Protocol Build: P1\n"
                       "[C:1] 0:0000:000 - DSP Code Build: D1\n"
                       "[C:1] 0:0001:500 - one entry\n[C:1] 0:0002:500 - D-X(003) 08 01 00\n");
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(Exists(sim.Directory() + "/vorn." + std::to_string(i)));
  EXPECT_FALSE(Exists(sim.Directory() + "/vorn1.txt"));
}

TEST(Capture, EntriesOfTheLogDecodeAgainFromTheCapture) {
  IdisimRun sim;
  ASSERT_TRUE(sim.Start(kAdapter + kEntries + "trace 1 0 24 0 \"s:no stamp\"\n" + kEnd));
  ProcessResult r = sim.RunVorn({"-pcap.pcap"});
  EXPECT_EQ(r.exitCode, 0);
  std::string log = ReadFileText(sim.Directory() + "/vorn1.txt");
  EXPECT_EQ(log, kHeader + kCard + kEntryLines + "[Ctrl 1] 0:0000:000 - no stamp\n");
  ProcessResult decoded = RunProcess({BinaryPath("vorn-decode"), sim.Directory() + "/cap.pcap"});
  EXPECT_EQ(decoded.exitCode, 0) << decoded.err;
  EXPECT_EQ(decoded.out, kEntryLines + "[Ctrl 1] 0:0000:000 - no stamp\n");
}

// A capture on a full disk ends the program with the write error, never with
// exit code 0 and an empty capture.
TEST(Capture, FullDiskEndsTheProgram) {
  IdisimRun sim;
  ASSERT_TRUE(sim.Start(kAdapter + kEntries + kEnd));
  ProcessResult r = sim.RunVorn({"-p/dev/full"});
  EXPECT_EQ(r.exitCode, 1);
  bool reported = r.out.find("Can't open capture file </dev/full>: No space left on device\n") != std::string::npos ||
                  r.out.find("E: can't write /dev/full. ERRNO=28\n") != std::string::npos;
  EXPECT_TRUE(reported) << r.out;
}

// Complete records in a capture file: the header, then each record's 16-byte
// header and the bytes its included length names.
int CaptureRecords(const std::string& path) {
  std::string bytes = ReadFileText(path);
  size_t at = 24;
  int records = 0;
  while (at + 16 <= bytes.size()) {
    const unsigned char* length = reinterpret_cast<const unsigned char*>(bytes.data() + at + 8);
    size_t included = length[0] | length[1] << 8 | length[2] << 16 | static_cast<size_t>(length[3]) << 24;
    if (at + 16 + included > bytes.size()) break;
    at += 16 + included;
    ++records;
  }
  return records;
}

// Each record is in the file as soon as it is written: a program killed after
// N entries leaves a capture of N readable records.
TEST(Capture, EveryRecordIsInTheFileWhenWritten) {
  IdisimRun sim;
  ASSERT_TRUE(sim.Start(kAdapter + kEntries + "trace 1 3500 24 0 \"s:third\"\nwait delivered\n"));
  StartedProcess vorn = sim.StartVorn({"-pcap.pcap"});
  std::string capture = sim.Directory() + "/cap.pcap";
  EXPECT_TRUE(WaitUntil([&] { return CaptureRecords(capture) == 3; }));
  SignalProcess(vorn, SIGKILL);
  WaitProcess(vorn);
  EXPECT_EQ(CaptureRecords(capture), 3);
  ProcessResult decoded = RunProcess({BinaryPath("vorn-decode"), capture});
  EXPECT_EQ(decoded.exitCode, 0) << decoded.err;
  EXPECT_EQ(decoded.out, kEntryLines + "[Ctrl 1] 0:0003:500 - third\n");
}

TEST(Capture, FileThatCannotBeCreated) {
  IdisimRun sim;
  ASSERT_TRUE(sim.Start(kAdapter));
  ProcessResult r = sim.RunVorn({"-pno/such/dir/cap.pcap"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("no/such/dir/cap.pcap"), std::string::npos) << r.out;
  EXPECT_EQ(sim.LogCount("SendRequest handle=1 code=01 id=e0 payload=00"), 0);
}

// The capture in the same file as the text trace would ruin both: refused at
// start-up, before any adapter is touched.
TEST(Capture, SameFileAsTheLogOrASegmentIsRefused) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"-fX", "-pX"}, "Capture file <X> is the same file as the log file <X>\n"},
      {{"-fX", "-p./X"}, "Capture file <./X> is the same file as the log file <X>\n"},
      {{"-pvorn1.txt"}, "Capture file <vorn1.txt> is the same file as the log file <vorn1.txt>\n"},
      {{"-w128", "-pvorn.2"}, "Capture file <vorn.2> is the same file as the ring segment <vorn.2>\n"},
      {{"-w128", "-plinked"}, "Capture file <linked> is the same file as the ring segment <vorn.0>\n"},
  };
  for (const Case& c : cases) {
    IdisimRun sim;
    ASSERT_TRUE(sim.Start(kAdapter + kEntries + kEnd));
    WriteFileText(sim.Directory() + "/vorn.0", "");
    ASSERT_EQ(symlink("vorn.0", (sim.Directory() + "/linked").c_str()), 0);
    ProcessResult r = sim.RunVorn(c.args);
    EXPECT_EQ(r.exitCode, 1) << c.message;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_EQ(sim.LogCount("SendRequest handle=1 code=01 id=e0 payload=00"), 0) << c.message;
  }
}

// In a folder that everybody may write and that is sticky (as /tmp), a
// symbolic link planted at an output's name is not followed.
TEST(OutputFiles, PlantedLinkInASharedFolderIsNotFollowed) {
  struct Case {
    std::string option, message;
  } cases[] = {
      {"-f", "Can't not open Logfile <"},
      {"-p", "Can't open capture file <"},
  };
  for (const Case& c : cases) {
    IdisimRun sim;
    ASSERT_TRUE(sim.Start(kAdapter + kEntries + kEnd));
    std::string shared = sim.Directory() + "/shared", victim = sim.Directory() + "/victim.txt";
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    WriteFileText(victim, "precious\n");
    ASSERT_EQ(symlink(victim.c_str(), (shared + "/out").c_str()), 0);
    ProcessResult r = sim.RunVorn({c.option + shared + "/out"});
    EXPECT_EQ(r.exitCode, 1) << c.option;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("symbolic link"), std::string::npos) << r.out;
    EXPECT_EQ(ReadFileText(victim), "precious\n") << c.option;
  }
}

// A fatal output error (a full disk under the log, a ring that cannot be
// turned over) keeps its message and exit code, but no adapter is
// left tracing: delivery is switched off and the entity removed, as at q.
TEST(OutputFiles, FatalOutputErrorStillStopsTheAdapter) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
    bool deliveryWasOn;
  } cases[] = {
      // More trace than the stream buffers: the write fails while tracing.
      {{"-f/dev/full"}, "E: can't write /dev/full. ERRNO=28\n", true},
      {{"-w128"}, "E: can't remove vorn.3. ERRNO=", false},
  };
  for (const Case& c : cases) {
    IdisimRun sim;
    ASSERT_TRUE(sim.Start(kAdapter + "await delivery 1\nload 1 300\n" + kEnd));
    // A folder that is not empty cannot be removed like an old segment.
    ASSERT_EQ(mkdir((sim.Directory() + "/vorn.3").c_str(), 0700), 0);
    WriteFileText(sim.Directory() + "/vorn.3/keep", "");
    ProcessResult r = sim.RunVorn(c.args);
    EXPECT_EQ(r.exitCode, 1) << c.args[0];
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    std::string log = sim.LogWithoutReads();
    if (c.deliveryWasOn) {
      EXPECT_NE(log.find("SendRequest handle=1 code=06 id=41 payload=7f1680000000001054726163655c4c6f672042756666657200\n"),
                std::string::npos)
          << c.args[0] << "\n" << log;
    }
    EXPECT_NE(log.find("SendRequest handle=1 code=ff id=41 payload=00\n"), std::string::npos) << c.args[0] << "\n" << log;
  }
}

// Entries the adapter delivered before the quit are written before the files
// close. Here they wait behind a channel event whose handler needs the lock
// that the main thread holds at a keyboard prompt when the quit comes.
TEST(LogFile, EntriesDeliveredBeforeTheQuitAreKept) {
  LiveSession s;
  std::string late;
  for (int i = 1; i <= 3; ++i) late += "trace 1 " + std::to_string(i) + "000 24 0 \"s:late " + std::to_string(i) + "\"\n";
  ASSERT_TRUE(s.Start(kAdapter + "await request 1 MAN_READ Trace 3\nsleep 300\ncall 1 1 connect in 1 2\n" + late +
                      "wait delivered\nsignal-client TERM\n"));
  s.StartVorn({"-i5"});
  ASSERT_TRUE(s.WaitFor("1 MAN_READ Trace", 3));
  s.Keys("l");
  // The keys stay open: the prompt ends by the quit, not by their end.
  ProcessResult r = s.WaitWithKeysOpen();
  EXPECT_EQ(r.exitCode, 0) << r.out;
  std::string log = s.File("vorn1.txt");
  for (int i = 1; i <= 3; ++i)
    EXPECT_NE(log.find("[Ctrl 1] 0:000" + std::to_string(i) + ":000 - late " + std::to_string(i) + "\n"), std::string::npos)
        << log << "\nscreen:\n" << r.out << "\nrequests:\n" << s.sim.LogWithoutReads();
}

}  // namespace

