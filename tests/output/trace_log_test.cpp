/*
 * Checks how the trace log is named and opened, how ring segments rotate, and how a failed write
 * ends the program. Each child process calls Reset first, as settings, sessions, streams and
 * adapters are globals, then changes single settings before the log code uses them. Text passes
 * from TraceText through TraceTextFlush into the log stream, and FlushTraceStream puts it into the
 * file, where the test reads it after the child has ended.
 */
#include "output/trace_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "adapter/selected_adapters.h"
#include "common/trace_settings.h"
#include "management/segment_turn.h"
#include "management/adapter_session.h"
#include "support/child_run.h"
#include "support/run_process.h"

namespace {

// Gives each handle the same row in sessions and selectedAdapters, so Reset({5, 6, 7}) fills rows
// 0 to 2. count moves on only after both tables have used it.
void Reset(std::vector<uint32_t> handles) {
  ResetTraceSettings();
  ResetSessions();
  traceStream = nullptr;
  controlStream = stdout;
  selectedAdapters = SelectedAdaptersTable{};
  for (uint32_t h : handles) {
    sessions[selectedAdapters.count].handle = h;
    selectedAdapters.handle[selectedAdapters.count++] = h;
  }
}

void SetName(const char* name) {
  traceSettings.hasTraceFileName = true;
  std::strcpy(traceSettings.traceFileName, name);
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Two lines of 28 bytes each, 56 in all, which the rotation test counts on.
const char* kHeader = "ISDN Management Console Log\n===========================\n";

// The given name is used only with a single adapter; with two, the file is named after
// adapterNumber, 0 giving vorn0.txt.
TEST(OpenTraceLog, FileNames) {
  struct Case {
    std::vector<uint32_t> handles;
    const char* name;  // -f, or none
    uint16_t adapterNumber;
    const char* expected;
  } cases[] = {
      {{4}, "my.txt", 4, "my.txt"},
      {{4}, nullptr, 4, "vorn4.txt"},
      {{1, 2}, "my.txt", 0, "vorn0.txt"},
      {{1, 2}, nullptr, 255, "vorn255.txt"},
  };
  for (const Case& c : cases) {
    std::string dir = MakeTempDirectory();
    ChildResult r = RunInChild(dir, [&] {
      Reset(c.handles);
      if (c.name) SetName(c.name);
      traceSettings.adapterNumber = c.adapterNumber;
      OpenTraceLog();
      FlushTraceStream();
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadFileText(dir + "/" + c.expected), kHeader) << c.expected;
    if (c.name && std::string(c.expected) != c.name) {
      EXPECT_FALSE(Exists(dir + "/" + c.name));
    }
  }
}

TEST(OpenTraceLog, LogThatCannotBeOpened) {
  ChildResult r = RunInChild(MakeTempDirectory(), [] {
    Reset({1});
    SetName("no/such/dir/log.txt");
    OpenTraceLog();
  });
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "Can't not open Logfile <no/such/dir/log.txt>!\n");
}

TEST(RingSegments, StartPushesOutEarlierSegments) {
  std::string dir = MakeTempDirectory();
  for (int i = 0; i < 4; ++i) WriteFileText(dir + "/vorn." + std::to_string(i), "old run\n");
  ChildResult r = RunInChild(dir, [] {
    Reset({1});
    // 131072 bytes; the banner shows four times the setting, 524288 bytes or 512 KBytes.
    traceSettings.ringSegmentBytes = 512 * 1024 / 4;
    OpenTraceLog();
    FlushTraceStream();
  });
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out,
            "  --------     RING BUFFER mode is active     --------\n"
            "  ring buffer segments: vorn.0->vorn.1->vorn.2->vorn.3\n"
            "  segment size: 512 KBytes\n");
  EXPECT_EQ(ReadFileText(dir + "/vorn.0"), kHeader);
  // The old text is gone, yet the files exist, empty: ExtractRingSegments fails when a segment is
  // missing.
  for (int i = 1; i < 4; ++i) {
    EXPECT_TRUE(Exists(dir + "/vorn." + std::to_string(i)));
    EXPECT_EQ(ReadFileText(dir + "/vorn." + std::to_string(i)), "");
  }
}

TEST(RingSegments, FullSegmentRotatesAndStartsWithCardLines) {
  std::string dir = MakeTempDirectory();
  ChildResult r = RunInChild(dir, [] {
    Reset({5, 6, 7});
    controlStream = stderr;  // the new segment still says [Ctrl %d]
    traceSettings.ringSegmentBytes = 100;
    OpenTraceLog();
    // Rows 0 and 2 know their card; row 1 does not and gets no lines. A build text is printed only
    // when set, while an unset serial number still prints as #0.
    sessions[0].cardKnown = true;
    sessions[0].cardType = 12;
    sessions[0].serialNumber = 99;
    std::strcpy(sessions[0].protocolBuild, "P1");
    sessions[2].cardKnown = true;
    sessions[2].cardType = 3;
    std::strcpy(sessions[2].dspCodeBuild, "D7");
    CheckSegmentSize();  // 56 bytes: stays
    TextPuts(TraceText(), "0123456789012345678901234567890123456789012345\n");
    // Hands the 47 bytes to the log first, so the size check sees 56 + 47 = 103, above the limit
    // of 100.
    TraceTextFlush();
    CheckSegmentSize();  // 103 bytes: rotates
    FlushTraceStream();
  });
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadFileText(dir + "/vorn.1"), std::string(kHeader) + "0123456789012345678901234567890123456789012345\n");
  EXPECT_EQ(ReadFileText(dir + "/vorn.0"),
            "[Ctrl 5] 0:0000:000 - Card Type: 12 #99\n"
            "[Ctrl 5] 0:0000:000 - Protocol Build: P1\n"
            "[Ctrl 7] 0:0000:000 - Card Type: 3 #0\n"
            "[Ctrl 7] 0:0000:000 - DSP Code Build: D7\n");
}

TEST(RingSegments, WithStandardOutputNothingRotates) {
  std::string dir = MakeTempDirectory();
  ChildResult r = RunInChild(dir, [] {
    Reset({1});
    // The 5 bytes written exceed this limit, so only the stream being stdout keeps the ring from
    // turning.
    traceSettings.ringSegmentBytes = 1;
    traceStream = stdout;
    TextPuts(TraceText(), "line\n");
    TraceTextFlush();
    CheckSegmentSize();
  });
  EXPECT_EQ(r.out, "line\n");
  EXPECT_FALSE(Exists(dir + "/vorn.0"));
}

TEST(RingSegments, RemoveFailureEndsTheProgram) {
  std::string dir = MakeTempDirectory();
  mkdir((dir + "/vorn.3").c_str(), 0700);
  // An empty directory could be removed; the file in it makes the removal fail with ERRNO 39,
  // directory not empty.
  WriteFileText(dir + "/vorn.3/keep", "x");
  ChildResult r = RunInChild(dir, [] {
    Reset({1});
    traceSettings.ringSegmentBytes = 32768;
    OpenTraceLog();
  });
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out,
            "  --------     RING BUFFER mode is active     --------\n"
            "  ring buffer segments: vorn.0->vorn.1->vorn.2->vorn.3\n"
            "  segment size: 128 KBytes\n"
            "E: can't remove vorn.3. ERRNO=39\n");
  ChildResult viaStderr = RunInChild(dir, [] {
    Reset({1});
    controlStream = stderr;
    traceSettings.ringSegmentBytes = 32768;
    OpenTraceLog();
  });
  EXPECT_EQ(viaStderr.exitCode, 1);
  EXPECT_EQ(viaStderr.err, "E: can't remove vorn.3. ERRNO=39\n");  // the ControlStream after -v
}

TEST(TraceWriteFailure, FullDiskEndsTheProgramOnce) {
  struct Case {
    size_t bytes;  // a little: found by the final flush; a lot: by the write itself
  } cases[] = {{10}, {200000}};
  for (const Case& c : cases) {
    ChildResult r = RunInChild(MakeTempDirectory(), [&] {
      Reset({1});
      SetName("/dev/full");
      InstallTraceWriteFailureHandler();
      OpenTraceLog();
      std::string text(c.bytes, 'x');
      TextPuts(TraceText(), text.c_str());
      TraceTextFlush();
      FlushTraceStream();
      std::printf("not reached\n");
    });
    EXPECT_EQ(r.exitCode, 1);
    // Comparing the whole output shows that the message appears once, though the text flush, the
    // final flush and the exit could each meet the error again.
    EXPECT_EQ(r.out, "E: can't write /dev/full. ERRNO=28\n");
  }
}

}  // namespace
