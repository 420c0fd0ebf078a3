// vorn-decode --json against tshark -T ek on the same Q.931 messages (the
// reference vectors and a generated set of every decoded element form): for
// every field both give, the values agree or differ by a reference quirk
// named in the README. The comparison is tests/wireshark/field_check.py.
#include <gtest/gtest.h>

#include "support/run_process.h"
#include "support/tshark.h"

TEST(TsharkFields, VornJsonAgreesWithTsharkEk) {
  TSHARK_OR_SKIP(tshark);
  ProcessResult r = RunProcess({"/usr/bin/env", "python3", std::string(VORN_SOURCE_DIR) + "/tests/wireshark/field_check.py",
                                BinaryPath("vorn-decode"), std::string(VORN_TESTDATA_DIR) + "/isdn_reference"});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(" 0 disagree"), std::string::npos) << r.out;
}
