// The limits of a message's facts, through the call summary: up to 32 digits
// of each number, up to 8 facility components per message.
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

std::string SummaryCsv(const Trace& t) {
  std::string dir = MakeTempDirectory();
  std::string path = dir + "/calls.pcap";
  EXPECT_TRUE(WriteCapture(path, t.records));
  ProcessResult r = RunProcess({BinaryPath("vorn-decode"), "--calls=csv", path});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::remove(path.c_str());
  std::remove(dir.c_str());
  return r.out;
}

// A called number of 32 digits is kept whole; of 33, the first 32.
TEST(CallFacts, CalledNumberAt32DigitsAndOnePast) {
  std::string kept;
  for (size_t i = 0; i < 32; ++i) kept += static_cast<char>('0' + i % 10);
  for (size_t digits : {32u, 33u}) {
    Trace t;
    char length[24];
    std::snprintf(length, sizeof length, " %02zx", digits + 1);
    t.Message(1000, true, "08 01 01 05 04 03 80 90 a3 70" + std::string(length) + " 81" + Digits(digits));
    std::string out = SummaryCsv(t);
    EXPECT_NE(out.find("," + kept + ","), std::string::npos) << digits << "\n" << out;
    EXPECT_EQ(out.find("," + kept + "2"), std::string::npos) << digits << "\n" << out;
  }
}

// A FACILITY with 8 components keeps them all; with 9 the call's facility
// column says that some were left out.
TEST(CallFacts, FacilityComponentsAt8AndOnePast) {
  for (int components : {8, 9}) {
    Trace t;
    t.Message(1000, true, "08 01 01 05 04 03 80 90 a3 70 04 81 35 35 35");
    std::string facility;
    for (int i = 0; i < components; ++i) {
      char invoke[64];
      std::snprintf(invoke, sizeof invoke, " a1 08 02 01 %02x 02 01 22 05 00", 0x10 + i);
      facility += invoke;
    }
    char length[8];
    std::snprintf(length, sizeof length, " %02x", 1 + 10 * components);
    t.Message(2000, false, "08 01 81 62 1c" + std::string(length) + " 91" + facility);
    std::string out = SummaryCsv(t);
    bool dropped = out.find("ETSIaOCDChargingUnit ...") != std::string::npos;
    EXPECT_NE(out.find("ETSIaOCDChargingUnit"), std::string::npos) << components << "\n" << out;
    EXPECT_EQ(dropped, components == 9) << components << "\n" << out;
  }
}
