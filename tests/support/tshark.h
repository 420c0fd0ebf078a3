// The installed tshark for the Wireshark checks: found on PATH. The checks
// skip without it, unless VORN_REQUIRE_TSHARK=1 (set by the CI step that
// installs it) makes its absence a failure.
#pragma once

#include <string>

// The path of tshark, or "" when it is not on PATH.
std::string FindTshark();

// True when a missing tshark must fail the check rather than skip it.
bool TsharkRequired();

// In a test body: TSHARK_OR_SKIP(tshark); then tshark holds the path.
#define TSHARK_OR_SKIP(variable)                                            \
  std::string variable = FindTshark();                                      \
  if (variable.empty()) {                                                   \
    if (TsharkRequired()) FAIL() << "tshark is not installed";              \
    GTEST_SKIP() << "tshark is not installed";                              \
  }
