// The adapters the emulated driver lists, and the refusals of the scenario.
#include <cstring>

#include "idisim.h"

// Holds the adapter list and the fail rules, with the lookups the dispatcher makes for each
// operation. The one table of operation names serves both the log and the scenario.
std::vector<SimAdapter> simAdapters;

namespace {
std::vector<FailRule> failRules;

struct OperationNames {
  uint32_t operation;
  const char* logName;
  const char* scenarioName;
};
constexpr OperationNames kOperations[] = {
    {kOpRegister, "Register", "register"},          {kOpGetHandles, "GetHandles", "get-handles"},
    {kOpGetAdapterName, "GetAdapterName", "adapter-name"}, {kOpSendRequest, "SendRequest", "send-request"},
    {kOpQueueRead, "QueueRead", "queue-read"},      {kOpGetLastRc, "GetLastRC", "get-last-rc"},
};
}  // namespace

SimAdapter* FindAdapter(uint32_t handle) {
  for (SimAdapter& a : simAdapters)
    if (a.handle == handle) return &a;
  return nullptr;
}

// Only the low bytes are compared, so of the handles 0x101 and 0x201 the one listed first is
// found.
SimAdapter* FindAdapterByLowByte(uint32_t lowByte) {
  for (SimAdapter& a : simAdapters)
    if ((a.handle & 0xFF) == (lowByte & 0xFF)) return &a;
  return nullptr;
}

const char* OperationName(uint32_t operation) {
  for (const OperationNames& n : kOperations)
    if (n.operation == operation) return n.logName;
  return nullptr;
}

// Accepts either spelling, "GetHandles" or "get-handles", with exact case.
bool OperationFromName(const std::string& text, uint32_t* operation) {
  for (const OperationNames& n : kOperations) {
    if (text == n.logName || text == n.scenarioName) {
      *operation = n.operation;
      return true;
    }
  }
  return false;
}

void AddFailRule(const FailRule& rule) { failRules.push_back(rule); }

// The first rule in range decides action and status; status is not written when kFailNone is
// returned.
FailAction MatchFailRule(uint32_t operation, uint32_t argument, uint32_t* status) {
  FailAction action = kFailNone;
  for (FailRule& rule : failRules) {
    if (rule.operation != operation || (!rule.anyHandle && rule.handle != argument)) continue;
    // Counted even when an earlier rule has already decided, so each rule's range refers to all
    // matching operations.
    uint32_t occurrence = ++rule.seen;
    // With from 3 and times 1 only the third match fails; times 0 keeps failing from the third on.
    bool inRange = occurrence >= rule.from && (rule.times == 0 || occurrence < rule.from + rule.times);
    if (inRange && action == kFailNone) {
      action = rule.action;
      *status = rule.status;
    }
  }
  return action;
}
