// The supplementary-service fields of vorn-decode --json against tshark -T ek
// on the libpri vectors and the messages of supp_messages.txt: every value
// tshark gives is given alike, or differs by a reference quirk named in the
// README. The comparison is tests/facility/supp_check.py.
#include <gtest/gtest.h>

#include "support/run_process.h"
#include "support/tshark.h"

TEST(SupplementaryServices, VornJsonGivesTsharksValues) {
  TSHARK_OR_SKIP(tshark);
  ProcessResult r = RunProcess({"/usr/bin/env", "python3", std::string(VORN_SOURCE_DIR) + "/tests/facility/supp_check.py",
                                BinaryPath("vorn-decode"), std::string(VORN_TESTDATA_DIR) + "/isdn_reference",
                                "--min=etsi:95,qsig:95"});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("libpri etsi:"), std::string::npos) << r.out;
}
