/*
 * Runs ExtractRingSegments in child processes and checks the joined text, the printed progress,
 * the exit code and what is left on disk. The segments are found by relative name, so each test
 * fills its own temporary directory through Segments and makes it the child's working directory.
 * Failures end the child with exit code 1.
 */
#include "output/ring_extract.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/child_run.h"
#include "support/run_process.h"

namespace {

// The default -1 matches no index, so all four segments are written; 2 leaves out vorn.2.
std::string Segments(const std::string& dir, int missing = -1) {
  for (int i = 0; i < 4; ++i)
    if (i != missing) WriteFileText(dir + "/vorn." + std::to_string(i), "segment " + std::to_string(i) + "\n");
  return dir;
}

TEST(ExtractRingSegments, JoinsOldestFirst) {
  std::string dir = Segments(MakeTempDirectory());
  ChildResult r = RunInChild(dir, [] { ExtractRingSegments("out.txt"); });
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out,
            "Begin data extraction ...\n"
            "  process segment vorn.3\n"
            "  process segment vorn.2\n"
            "  process segment vorn.1\n"
            "  process segment vorn.0\n"
            "data was sucessfully extracted to file 'out.txt'\n");
  EXPECT_EQ(ReadFileText(dir + "/out.txt"), "segment 3\nsegment 2\nsegment 1\nsegment 0\n");
}

// The progress line comes before the open, so vorn.2 is announced and then fails with ERRNO 2, no
// such file.
TEST(ExtractRingSegments, MissingSegmentDeletesOutput) {
  std::string dir = Segments(MakeTempDirectory(), 2);
  ChildResult r = RunInChild(dir, [] { ExtractRingSegments("out.txt"); });
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out,
            "Begin data extraction ...\n"
            "  process segment vorn.3\n"
            "  process segment vorn.2\n"
            "E: can't open segment file 'vorn.2'. ERRNO=2\n");
  EXPECT_NE(access((dir + "/out.txt").c_str(), F_OK), 0);
}

TEST(ExtractRingSegments, OutputThatCannotBeCreated) {
  std::string dir = Segments(MakeTempDirectory());
  ChildResult r = RunInChild(dir, [] { ExtractRingSegments("no/such/dir/out.txt"); });
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "Begin data extraction ...\nE: can't create output file 'no/such/dir/out.txt'. ERRNO=2\n");
}

TEST(ExtractRingSegments, FullDiskIsAFailureAndKeepsTheDevice) {
  std::string dir = Segments(MakeTempDirectory());
  ChildResult r = RunInChild(dir, [] { ExtractRingSegments("/dev/full"); });
  EXPECT_EQ(r.exitCode, 1);
  // Writes to /dev/full fail with ERRNO 28, no space left. The output is searched, not compared
  // whole, so the progress lines before the error are not fixed here.
  EXPECT_NE(r.out.find("E: can't write output file '/dev/full'. ERRNO=28\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("sucessfully"), std::string::npos);
  EXPECT_EQ(access("/dev/full", F_OK), 0);
}

// An output that is one of the segments (by name, by another path, through a
// hard or a symbolic link) would read itself back: refused before anything
// is written, every segment intact.
TEST(ExtractRingSegments, OutputThatIsASegmentIsRefused) {
  struct Case {
    const char* output;
    const char* segment;
  } cases[] = {{"vorn.0", "vorn.0"}, {"./vorn.2", "vorn.2"}, {"hard", "vorn.1"}, {"soft", "vorn.3"}};
  // The two links are found by the file they lead to, not by name: hard is reported as vorn.1,
  // soft as vorn.3. The begin line is absent, as the refusal comes first.
  for (const Case& c : cases) {
    std::string dir = Segments(MakeTempDirectory());
    ASSERT_EQ(link((dir + "/vorn.1").c_str(), (dir + "/hard").c_str()), 0);
    ASSERT_EQ(symlink("vorn.3", (dir + "/soft").c_str()), 0);
    const char* output = c.output;
    ChildResult r = RunInChild(dir, [output] { ExtractRingSegments(output); });
    EXPECT_EQ(r.exitCode, 1) << c.output;
    EXPECT_EQ(r.out, std::string("E: output file '") + c.output + "' is the segment file '" + c.segment + "'\n");
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(ReadFileText(dir + "/vorn." + std::to_string(i)), "segment " + std::to_string(i) + "\n") << c.output;
  }
}

// A failed extraction leaves what stood at the output's name as it was, and
// no temporary file behind.
TEST(ExtractRingSegments, FailureLeavesAnExistingOutputAlone) {
  // vorn.3 and vorn.2 come before the missing vorn.1, so the failure happens midway through the
  // joining.
  std::string dir = Segments(MakeTempDirectory(), 1);
  WriteFileText(dir + "/out.txt", "older\n");
  ChildResult r = RunInChild(dir, [] { ExtractRingSegments("out.txt"); });
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(ReadFileText(dir + "/out.txt"), "older\n");
  // Names starting with a dot are not counted, which drops the directory's own two entries; if
  // opendir fails, the count stays 0 and the check fails.
  int entries = 0;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) entries += e->d_name[0] != '.';
    closedir(d);
  }
  EXPECT_EQ(entries, 4);  // vorn.0, vorn.2, vorn.3, out.txt
}

}  // namespace
