// Small traces for the tests of vorn-decode --expert: steps of a call built
// from hex, written to a capture and run through the real program.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "export_test_support.h"

namespace exporttest {

struct Step {
  uint32_t ms;
  char kind;  // 's' sent, 'r' received, 'S'/'R' a D-channel frame alone (hex from the address on), 'L'
              // a layer-2 indication, 'T' a text entry, 'B' B-channel data received, 'f' a message of
              // another controller
  const char* hex;
};

// A text entry of the controller that only moves the trace's clock on.
constexpr Step Later(uint32_t ms) { return {ms, 'T', "4c 31 20 75 70 00"}; }

inline std::vector<Record> Build(const std::vector<Step>& steps) {
  Trace t;
  for (const Step& s : steps) {
    if (s.kind == 'L') {  // the adapter's layer-2 indication: hex is its body from word 1 on
      t.records.push_back({t.controller, t.baseSeconds + s.ms / 1000, (s.ms % 1000) * 1000,
                           UnpaddedEntry(6, 0, Hex(s.hex), s.ms)});
      continue;
    }
    if (s.kind == 'T' || s.kind == 'B') {  // hex is the body
      t.records.push_back({t.controller, t.baseSeconds + s.ms / 1000, (s.ms % 1000) * 1000,
                           UnpaddedEntry(s.kind == 'T' ? 24 : 2, 0, Hex(s.hex), s.ms)});
      continue;
    }
    if (s.kind == 'S' || s.kind == 'R') {
      t.records.push_back({t.controller, t.baseSeconds + s.ms / 1000, (s.ms % 1000) * 1000,
                           Frame(s.ms, s.kind == 'S', Hex(s.hex))});
      continue;
    }
    t.controller = s.kind == 'f' ? 9 : 1;
    t.Message(s.ms, s.kind != 'r', s.hex);
    t.controller = 1;
  }
  return t.records;
}

inline ProcessResult RunExpert(const std::vector<Record>& records, const std::vector<std::string>& options) {
  std::string dir = MakeTempDirectory();
  std::string path = dir + "/expert.pcap";
  EXPECT_TRUE(WriteCapture(path, records));
  std::vector<std::string> argv = {BinaryPath("vorn-decode"), "--expert"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(path);
  ProcessResult r = RunProcess(argv);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::remove(path.c_str());
  std::remove(dir.c_str());
  return r;
}

struct Lines {
  std::vector<std::string> findings;  // the finding lines, without the prefix
};

inline Lines FindingLines(const std::string& out) {
  Lines l;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    size_t dash = line.find(" - ");
    if (line.rfind("[Ctrl ", 0) == 0 && dash != std::string::npos) l.findings.push_back(line.substr(dash + 3));
  }
  return l;
}

// Messages of call reference 01: the adapter's outgoing call (its messages
// with flag 0), or the network's incoming one (the adapter's with flag 1).
inline constexpr const char* kSetupOut = "08 01 01 05 04 03 80 90 a3 18 01 83 70 03 81 31 32";
inline constexpr const char* kSetupIn = "08 01 01 05 04 03 80 90 a3 18 01 89 70 03 81 32 31";
inline constexpr const char* kProceedingIn = "08 01 81 02 18 01 89";
inline constexpr const char* kConnectIn = "08 01 81 07";
inline constexpr const char* kConnectAckOut = "08 01 01 0f";
inline constexpr const char* kConnectOut = "08 01 81 07";
inline constexpr const char* kConnectAckIn = "08 01 01 0f";

inline const std::vector<Step> kConnectedOut = {
    {1000, 's', kSetupOut}, {1100, 'r', kProceedingIn}, {1200, 'r', kConnectIn}, {1210, 's', kConnectAckOut}};
inline const std::vector<Step> kConnectedIn = {
    {1000, 'r', kSetupIn}, {1100, 's', kConnectOut}, {1200, 'r', kConnectAckIn}};

inline std::vector<Step> Then(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline uint32_t ErrorsAndWarnings(const std::string& out) {
  uint32_t n = 0;
  for (const std::string& f : FindingLines(out).findings)
    if (f.rfind("error ", 0) == 0 || f.rfind("warn ", 0) == 0) ++n;
  return n;
}

}  // namespace exporttest
