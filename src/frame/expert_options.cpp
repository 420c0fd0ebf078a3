#include "frame/expert_options.h"

#include <cstdio>
#include <cstring>

#include "common/trace_settings.h"

LiveExpertOptions liveExpertOptions;

bool ApplyExpertSide(const char* value) {
  liveExpertOptions.sideGiven = true;
  if (std::strcmp(value, "user") == 0) {
    liveExpertOptions.adapterRole = kRoleUser;
  } else if (std::strcmp(value, "network") == 0) {
    liveExpertOptions.adapterRole = kRoleNetwork;
  } else {
    std::fprintf(controlStream, "--side=%s: the adapter's side is user or network\n", value);
    return false;
  }
  return true;
}

bool ApplyExpertTimer(const char* value) {
  liveExpertOptions.timerGiven = true;
  CallTimer timer;
  uint32_t ms = 0;
  switch (ParseTimerSetting(value, &timer, &ms)) {
    case kTimerSettingBadName:
      std::fprintf(controlStream, "--timer %s: NAME=SECONDS with NAME one of T302 T303 T304 T305 T308 T310 T313\n",
                   value);
      return false;
    case kTimerSettingBadSeconds:
      std::fprintf(controlStream, "--timer %s: the seconds are a number above 0 (at most three decimals)\n", value);
      return false;
    case kTimerSettingDone: break;
  }
  liveExpertOptions.timerMilliseconds[timer] = ms;
  return true;
}
