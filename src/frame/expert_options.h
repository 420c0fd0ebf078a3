// vorn --expert: the findings of following the calls, printed on the
// ControlStream while the trace runs. The options that set it up, filled by
// the command-line pass.
#pragma once

#include <cstdint>

#include "q931/call_rules.h"

struct LiveExpertOptions {
  bool expert = false;      // --expert
  bool sideGiven = false;   // --side=user|network
  bool timerGiven = false;  // --timer NAME=SECONDS
  CallRole adapterRole = kRoleUser;
  uint32_t timerMilliseconds[kTimers] = {};  // 0: the default
};

extern LiveExpertOptions liveExpertOptions;

// Reads the value of --side (user, network) or --timer (NAME=SECONDS) into
// liveExpertOptions. Returns false after printing why it is refused on the
// ControlStream.
bool ApplyExpertSide(const char* value);
bool ApplyExpertTimer(const char* value);
