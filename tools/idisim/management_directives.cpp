// The scenario directives of the management interface: manage (an adapter
// gets its variable tree), set (a variable changes, with its event), refuse
// (a return code for a request on a path) and await (the timeline waits for
// trace delivery or for a request).
#include "management.h"

namespace {

// ---- manage HANDLE [names=B|Line] [channels=N] [card-type=N] [serial=N]
//             [protocol=TEXT] [dsp=TEXT] ----

bool ParseManage(const ScenarioLine& line, std::string* error) {
  // words[0] is the directive itself, so the arguments start at index 1 and a line with one
  // argument has two words.
  const std::vector<std::string>& w = line.words;
  if (w.size() < 2) return Fail(error, "usage: manage HANDLE [names=B|Line] [channels=N] [card-type=N] ...");
  uint64_t n = 0;
  if (!ParseNumber(w[1], 0xFFFFFFFFu, &n)) return Fail(error, "bad handle '" + w[1] + "'");
  // Lines are parsed into live state, so the adapter must already exist when its manage line is
  // read.
  SimAdapter* sim = FindAdapter(static_cast<uint32_t>(n));
  if (!sim) return Fail(error, "manage: no adapter line with handle " + w[1] + " before");
  if (FindManaged(sim->handle)) return Fail(error, "adapter " + w[1] + " is managed twice");
  MgmtAdapter a;
  a.handle = sim->handle;
  // The adapter's own channel count is the default; channels= changes only the management tree and
  // leaves the SimAdapter as it was.
  a.channels = sim->channels;
  // Adding the handle keeps default serials apart: handle 3 gets 1003, handle 4 gets 1004.
  uint64_t cardType = 0x17, serial = 1000 + sim->handle;
  std::string protocol = "Nerra ETSI 2.14", dsp = "DSP 5.07";
  for (size_t i = 2; i < w.size(); ++i) {
    std::string key, value;
    if (!SplitKeyValue(w[i], &key, &value)) return Fail(error, "expected key=value, got '" + w[i] + "'");
    if (key == "names") {
      if (value != "B" && value != "Line") return Fail(error, "names= takes B or Line");
      a.lineNames = value == "Line";
    } else if (key == "channels") {
      if (!ParseNumber(value, kSimMaxChannels, &n)) return Fail(error, "bad channels '" + value + "'");
      a.channels = static_cast<uint32_t>(n);
    } else if (key == "card-type") {
      if (!ParseNumber(value, 0xFFFF, &cardType)) return Fail(error, "bad card-type '" + value + "'");
    } else if (key == "serial") {
      if (!ParseNumber(value, 0xFFFFFFFFu, &serial)) return Fail(error, "bad serial '" + value + "'");
    } else if (key == "protocol") {
      protocol = value;
    } else if (key == "dsp") {
      dsp = value;
    } else {
      return Fail(error, "unknown manage field '" + key + "'");
    }
  }
  // The tree is built after the loop because it depends on names= and channels=, which may come in
  // any order among the fields.
  BuildVariableTree(a, static_cast<uint16_t>(cardType), static_cast<uint32_t>(serial), protocol, dsp);
  // Growing this vector can move its elements, so a MgmtAdapter pointer must not be kept across a
  // later manage line. Timeline steps store the handle and look the adapter up again.
  mgmtAdapters.push_back(a);
  InstallManagementHook();
  return true;
}

// ---- set HANDLE PATH VALUE ----

StepResult RunSet(TimelineStep& step) {
  // ParseSet left the handle in number[0], the path in text and the value's characters in bytes.
  MgmtAdapter* a = FindManaged(static_cast<uint32_t>(step.number[0]));
  MgmtVariable* v = a ? FindVariable(*a, step.text) : nullptr;
  // A missing variable ends the step instead of blocking it, so the timeline goes on.
  if (!v) return kStepDone;
  std::string value(step.bytes.begin(), step.bytes.end());
  SetFromScenario(*v, value);
  // The event carries the variable's current value, so it has to follow the change.
  RaiseEvent(*a, *v);
  return kStepDone;
}

bool ParseSet(const ScenarioLine& line, std::string* error) {
  const std::vector<std::string>& w = line.words;
  if (w.size() != 4) return Fail(error, "usage: set HANDLE PATH VALUE");
  MgmtAdapter* a = ManagedAdapter(w[1], error);
  if (!a) return false;
  MgmtVariable* v = FindVariable(*a, w[2]);
  if (!v) return Fail(error, "no variable '" + w[2] + "'");
  // The value is tried on a copy: a bad one is reported with its scenario line at load, and the
  // real variable keeps its value until the timeline reaches the step.
  MgmtVariable probe = *v;
  if (!SetFromScenario(probe, w[3])) return Fail(error, "bad value '" + w[3] + "' for " + w[2]);
  TimelineStep step;
  step.run = RunSet;
  step.line = line.number;
  step.number[0] = a->handle;
  step.text = w[2];
  // The text is stored unconverted, and RunSet converts it again for the variable's kind.
  step.bytes.assign(w[3].begin(), w[3].end());
  AddTimelineStep(step);
  return true;
}

// ---- refuse REQUEST PATH CODE [handle=N] [from=N] [times=N] ----

bool ParseRefuse(const ScenarioLine& line, std::string* error) {
  const std::vector<std::string>& w = line.words;
  if (w.size() < 4) return Fail(error, "usage: refuse REQUEST PATH CODE [handle=N] [from=N] [times=N]");
  // Without options the rule covers every handle, starts at the first matching request and has no
  // end.
  MgmtRefusal r;
  if (!RequestCodeFromName(w[1], &r.requestCode)) return Fail(error, "unknown request '" + w[1] + "'");
  r.path = w[2];
  uint64_t n = 0;
  if (!ParseNumber(w[3], 0xFF, &n)) return Fail(error, "bad return code '" + w[3] + "'");
  r.returnCode = static_cast<uint8_t>(n);
  for (size_t i = 4; i < w.size(); ++i) {
    std::string key, value;
    if (!SplitKeyValue(w[i], &key, &value) || !ParseNumber(value, 0xFFFFFFFFu, &n))
      return Fail(error, "expected handle=N, from=N or times=N, got '" + w[i] + "'");
    if (key == "handle") {
      r.anyHandle = false;
      r.handle = static_cast<uint32_t>(n);
    } else if (key == "from" && n >= 1) {
      // Occurrences count from 1, so from=0 fails the condition and is reported as unexpected.
      // times=0 is accepted and means no end.
      r.from = static_cast<uint32_t>(n);
    } else if (key == "times") {
      r.times = static_cast<uint32_t>(n);
    } else {
      return Fail(error, "unexpected '" + w[i] + "'");
    }
  }
  // The rule is added while the scenario loads, not as a timeline step, so it applies from the
  // start wherever its line stands among the timed directives.
  AddRefusal(r);
  return true;
}

// ---- await delivery HANDLE|any | await no-delivery HANDLE |
//      await request HANDLE REQUEST PATH [COUNT] ----

enum AwaitKind { kAwaitDelivery, kAwaitNoDelivery, kAwaitRequest, kAwaitAnyDelivery };

// number holds the kind, the handle, the request code and the count, in that order, and text the
// path. No deadline is set, so a blocked wait ends only when the state it looks at changes.
StepResult RunAwait(TimelineStep& step) {
  // This kind carries no handle, so it must be settled before the lookup below.
  if (step.number[0] == kAwaitAnyDelivery) {
    for (MgmtAdapter& m : mgmtAdapters)
      if (DeliveryOn(m)) return kStepDone;
    return kStepBlocked;
  }
  MgmtAdapter* a = FindManaged(static_cast<uint32_t>(step.number[1]));
  if (!a) return kStepDone;
  switch (step.number[0]) {
    case kAwaitDelivery: return DeliveryOn(*a) ? kStepDone : kStepBlocked;
    // This is done at once when delivery was never on. To wait for delivery to stop, a scenario
    // needs an await delivery line first.
    case kAwaitNoDelivery: return DeliveryOn(*a) ? kStepBlocked : kStepDone;
    default:
      // The count is compared with the requests seen so far, not with those since the step was
      // reached: with COUNT 2 and one already seen, one more is enough. A COUNT of 0 passes
      // immediately.
      return RequestsSeen(a->handle, static_cast<int>(step.number[2]), step.text) >=
                     static_cast<uint32_t>(step.number[3])
                 ? kStepDone
                 : kStepBlocked;
  }
}

bool ParseAwait(const ScenarioLine& line, std::string* error) {
  const std::vector<std::string>& w = line.words;
  TimelineStep step;
  step.run = RunAwait;
  step.line = line.number;
  // This has to come before the next test, which also matches these three words and would have
  // "any" looked up as a handle.
  if (w.size() == 3 && w[1] == "delivery" && w[2] == "any") {
    step.number[0] = kAwaitAnyDelivery;
    AddTimelineStep(step);
    return true;
  }
  if (w.size() == 3 && (w[1] == "delivery" || w[1] == "no-delivery")) {
    step.number[0] = w[1] == "delivery" ? kAwaitDelivery : kAwaitNoDelivery;
  } else if ((w.size() == 5 || w.size() == 6) && w[1] == "request") {
    step.number[0] = kAwaitRequest;
    int code = 0;
    if (!RequestCodeFromName(w[3], &code)) return Fail(error, "unknown request '" + w[3] + "'");
    step.number[2] = code;
    step.text = w[4];
    uint64_t count = 1;
    if (w.size() == 6 && !ParseNumber(w[5], 0xFFFFFFFFu, &count)) return Fail(error, "bad count '" + w[5] + "'");
    step.number[3] = static_cast<int64_t>(count);
  } else {
    return Fail(error, "usage: await delivery HANDLE|any | await no-delivery HANDLE | await request HANDLE REQUEST PATH [COUNT]");
  }
  // Both remaining forms have the handle as their third word. ManagedAdapter fills in error
  // itself, and it finds only adapters whose manage line came earlier.
  MgmtAdapter* a = ManagedAdapter(w[2], error);
  if (!a) return false;
  step.number[1] = a->handle;
  AddTimelineStep(step);
  return true;
}

}  // namespace

// These run during static initialization, before main calls LoadScenario, so the names are known
// when the first line is parsed. The macro names its variable after the parser, so one parser can
// be registered only once in this scope.
IDISIM_DIRECTIVE("manage", ParseManage);
IDISIM_DIRECTIVE("set", ParseSet);
IDISIM_DIRECTIVE("refuse", ParseRefuse);
IDISIM_DIRECTIVE("await", ParseAwait);
