// vorn-decode -Y against tshark -Y: the same display filters on the same
// messages in a LAPD capture, in an exported-PDU capture and in a capture of
// vorn -p (tshark with the plugin) select the same frame numbers, and what -w writes of a selection prints as the selection
// did. The comparison is tests/wireshark/filter_check.py.
#include <gtest/gtest.h>

#include "support/run_process.h"
#include "support/tshark.h"

TEST(TsharkFilters, VornDecodeSelectsTheFramesTsharkSelects) {
  TSHARK_OR_SKIP(tshark);
  ProcessResult r = RunProcess({"/usr/bin/env", "python3", std::string(VORN_SOURCE_DIR) + "/tests/wireshark/filter_check.py",
                                BinaryPath("vorn-decode"), std::string(VORN_TESTDATA_DIR) + "/isdn_reference"});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(" 0 differ"), std::string::npos) << r.out;
}
