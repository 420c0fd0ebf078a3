// The facts of a call keep up to 32 digits of each number: the call summary
// of a SETUP whose called number has 32 digits shows them all, one of 33
// digits shows the first 32.
#include <gtest/gtest.h>

#include <cstdio>

#include "export_test_support.h"

using namespace exporttest;

namespace {

std::string Digits(size_t n) {
  std::string hex;
  for (size_t i = 0; i < n; ++i) hex += " 3" + std::to_string(i % 10);
  return hex;
}

}  // namespace

TEST(CallFacts, CalledNumberAt32DigitsAndOnePast) {
  std::string kept;
  for (size_t i = 0; i < 32; ++i) kept += static_cast<char>('0' + i % 10);
  for (size_t digits : {32u, 33u}) {
    Trace t;
    char length[8];
    std::snprintf(length, sizeof length, " %02zx", digits + 1);
    t.Message(1000, true, "08 01 01 05 04 03 80 90 a3 70" + std::string(length) + " 81" + Digits(digits));
    std::string dir = MakeTempDirectory();
    std::string path = dir + "/calls.pcap";
    ASSERT_TRUE(WriteCapture(path, t.records));
    ProcessResult r = RunProcess({BinaryPath("vorn-decode"), "--calls=csv", path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("," + kept + ","), std::string::npos) << digits << "\n" << r.out;
    EXPECT_EQ(r.out.find("," + kept + "2"), std::string::npos) << digits << "\n" << r.out;
    std::remove(path.c_str());
    std::remove(dir.c_str());
  }
}
