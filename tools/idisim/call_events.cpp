// Calls on an adapter's channels. Each changes the channel's variables and
// raises the events that are switched on:
//   call HANDLE N connect in|out LOCAL REMOTE   Line Connected-In/-Out, the
//                                                two addresses
//   call HANDLE N idle                           Line Idle
//       both raise the channel's "Line" event and "State\B Event" (or
//       "State\Line Event") with the value N
//   call HANDLE N fax [event=V] [reason=R]       FAX\Event (default 1) and
//                                                FAX\Disc Reason (default 0);
//                                                raises "State\FAX Event" = N
//   call HANDLE N modem [event=V] [reason=R] [norm=N] [options=O]
//                                                the Modem part the same way;
//                                                raises "State\Modem Event" = N
#include "management.h"

namespace {

enum CallKind { kConnectIn, kConnectOut, kIdle, kFax, kModem };

struct CallStep {
  uint32_t handle = 0;
  uint32_t channel = 0;
  CallKind kind = kIdle;
  std::string local, remote;
  // fax: event, reason; modem: event, reason, norm, options
  uint32_t values[4] = {1, 0, 0, 0};
};

std::vector<CallStep> callSteps;

void SetAndRaise(MgmtAdapter& a, const std::string& path, const std::string& value) {
  MgmtVariable* v = FindVariable(a, path);
  if (!v) return;
  SetFromScenario(*v, value);
  RaiseEvent(a, *v);
}

StepResult RunCall(TimelineStep& step) {
  const CallStep& c = callSteps[static_cast<size_t>(step.number[0])];
  MgmtAdapter* a = FindManaged(c.handle);
  if (!a) return kStepDone;
  std::string channel = ChannelPath(*a, c.channel);
  std::string n = std::to_string(c.channel);
  switch (c.kind) {
    case kConnectIn:
    case kConnectOut:
      if (MgmtVariable* v = FindVariable(*a, channel + "\\Local Address")) SetAddress(*v, c.local);
      if (MgmtVariable* v = FindVariable(*a, channel + "\\Remote Address")) SetAddress(*v, c.remote);
      SetAndRaise(*a, channel + "\\Line", c.kind == kConnectIn ? "Connected-In" : "Connected-Out");
      SetAndRaise(*a, ChannelEventPath(*a), n);
      break;
    case kIdle:
      SetAndRaise(*a, channel + "\\Line", "Idle");
      SetAndRaise(*a, ChannelEventPath(*a), n);
      break;
    case kFax:
      SetAndRaise(*a, channel + "\\FAX\\Disc Reason", std::to_string(c.values[1]));
      SetAndRaise(*a, channel + "\\FAX\\Event", std::to_string(c.values[0]));
      SetAndRaise(*a, "State\\FAX Event", n);
      break;
    case kModem:
      SetAndRaise(*a, channel + "\\Modem\\Disc Reason", std::to_string(c.values[1]));
      SetAndRaise(*a, channel + "\\Modem\\Norm", std::to_string(c.values[2]));
      SetAndRaise(*a, channel + "\\Modem\\Options", std::to_string(c.values[3]));
      SetAndRaise(*a, channel + "\\Modem\\Event", std::to_string(c.values[0]));
      SetAndRaise(*a, "State\\Modem Event", n);
      break;
  }
  return kStepDone;
}

bool ParseCall(const ScenarioLine& line, std::string* error) {
  const std::vector<std::string>& w = line.words;
  if (w.size() < 4) return Fail(error, "usage: call HANDLE CHANNEL connect|idle|fax|modem ...");
  uint64_t n = 0;
  CallStep c;
  if (!ParseNumber(w[1], 0xFFFFFFFFu, &n)) return Fail(error, "bad handle '" + w[1] + "'");
  c.handle = static_cast<uint32_t>(n);
  MgmtAdapter* a = FindManaged(c.handle);
  if (!a) return Fail(error, "adapter " + w[1] + " is not managed (no manage line before)");
  if (!ParseNumber(w[2], 255, &n) || n == 0 || n > a->channels) return Fail(error, "no channel " + w[2] + " on that adapter");
  c.channel = static_cast<uint32_t>(n);
  const std::string& what = w[3];
  if (what == "connect") {
    if (w.size() != 7 || (w[4] != "in" && w[4] != "out")) return Fail(error, "usage: call HANDLE N connect in|out LOCAL REMOTE");
    c.kind = w[4] == "in" ? kConnectIn : kConnectOut;
    c.local = w[5];
    c.remote = w[6];
  } else if (what == "idle") {
    if (w.size() != 4) return Fail(error, "usage: call HANDLE N idle");
    c.kind = kIdle;
  } else if (what == "fax" || what == "modem") {
    c.kind = what == "fax" ? kFax : kModem;
    for (size_t i = 4; i < w.size(); ++i) {
      std::string key, value;
      if (!SplitKeyValue(w[i], &key, &value) || !ParseNumber(value, 0xFFFF, &n)) return Fail(error, "bad '" + w[i] + "'");
      int slot = key == "event" ? 0 : key == "reason" ? 1 : key == "norm" ? 2 : key == "options" ? 3 : -1;
      if (slot < 0 || (c.kind == kFax && slot > 1)) return Fail(error, "unknown " + what + " field '" + key + "'");
      c.values[slot] = static_cast<uint32_t>(n);
    }
  } else {
    return Fail(error, "unknown call step '" + what + "'");
  }
  TimelineStep step;
  step.run = RunCall;
  step.line = line.number;
  step.number[0] = static_cast<int64_t>(callSteps.size());
  callSteps.push_back(c);
  AddTimelineStep(step);
  return true;
}

}  // namespace

IDISIM_DIRECTIVE("call", ParseCall);
