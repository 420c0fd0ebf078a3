// vorn against idisim in error-trace and selective-trace mode: the scenario
// pieces and the expected log text.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "live/live_session.h"
#include "support/idisim_run.h"

namespace run {

inline const std::string kHeader = "ISDN Management Console Log\n===========================\n";
inline const std::string kAdapter =
    "adapter handle=1 channels=6\n"
    "manage 1 card-type=23 serial=4711 protocol=\"ETSI 2.14\" dsp=\"DSP 5.07\"\n";
inline const std::string kCard =
    "[Ctrl 1] 0:0000:000 - Card Type: 23 #4711\n"
    "[Ctrl 1] 0:0000:000 - Protocol Build: ETSI 2.14\n"
    "[Ctrl 1] 0:0000:000 - DSP Code Build: DSP 5.07\n";
// Ends the run like q once vorn has handled everything delivered.
inline const std::string kEnd = "wait delivered\nwait reads 128\nsignal-client TERM\n";

inline const std::string kBegin = "[Ctrl 1] 0:0000:000 - ************ begin error trace ************\n";
inline const std::string kEndTrace = "[Ctrl 1] 0:0000:000 - ************ end error trace ************\n";

inline std::string Number(uint32_t n) {
  char text[8];
  std::snprintf(text, sizeof text, "%03u", n);
  return text;
}

// Text entries n = first..last with 100 data bytes each (span 108): the text
// "entry<n>", its 0 byte and zeros; time stamp n milliseconds.
inline std::string Entries(uint32_t first, uint32_t last) {
  std::string s;
  for (uint32_t n = first; n <= last; ++n) {
    std::string text = "entry" + Number(n);
    s += "trace 1 " + std::to_string(n) + " 24 0 s:" + text + " " + std::string(2 * (100 - text.size() - 1), '0') + "\n";
  }
  return s;
}

inline std::string EntryLines(uint32_t first, uint32_t last, const std::string& tag = "[Ctrl 1]") {
  std::string s;
  for (uint32_t n = first; n <= last; ++n) s += tag + " 0:0000:" + Number(n) + " - entry" + Number(n) + "\n";
  return s;
}

// The log of a run: vorn against idisim with the scenario and arguments.
struct RunResult {
  ProcessResult vorn;
  std::string log;
  std::vector<std::string> requests;
  int simExit = -1;
};

inline RunResult RunScenario(const std::string& scenario, const std::vector<std::string>& arguments) {
  RunResult r;
  IdisimRun sim;
  if (!sim.Start(scenario)) return r;
  r.vorn = sim.RunVorn(arguments);
  r.log = ReadFileText(sim.Directory() + "/vorn1.txt");
  std::istringstream in(sim.Log());
  std::string line;
  while (std::getline(in, line)) {
    std::string described = DescribeRequestLine(line);
    if (!described.empty()) r.requests.push_back(described);
  }
  r.simExit = sim.Finish().exitCode;
  return r;
}

}  // namespace run
