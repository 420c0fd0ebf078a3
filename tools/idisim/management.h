// idisim's management interface: a tree of named variables per adapter, the
// answers to the management requests (listings, events, return codes), the
// refusals of the scenario, trace delivery gated by the trace facilities, and
// call events. Files: management_tree.cpp (variables and requests),
// management_directives.cpp (manage, set, refuse, await), trace_delivery.cpp
// (trace, trace-capture, load), call_events.cpp (call).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/byte_view.h"
#include "idisim.h"
#include "management/request_block.h"

// The refusals of the emulated management interface; the request, return
// and indication codes are the client's (management/request_block.h).
constexpr uint8_t kMgmtNoSuchVariable = 0x01;
constexpr uint8_t kMgmtBadRequest = 0x02;
constexpr uint8_t kMgmtNoEntity = 0x03;

enum VariableKind { kVarInteger, kVarText, kVarAddress, kVarEventSource };

struct MgmtVariable {
  std::string path;
  VariableKind kind = kVarInteger;
  std::vector<uint8_t> value;  // as it travels in an element
  bool eventsOn = false;
};

// More channel directories than the client ever switches on, so that its own
// limit can be seen.
constexpr uint64_t kSimMaxChannels = 1024;

struct MgmtAdapter {
  uint32_t handle = 0;
  bool lineNames = false;  // channel directories "Line-<n>" instead of "B<n>"
  uint32_t channels = 2;
  uint8_t entityId = 0;    // 0: no entity assigned
  std::vector<MgmtVariable> variables;  // in listing order
  uint32_t traceDelivered = 0;          // entries handed to the client
  uint32_t traceHeld = 0;               // entries a switched-off facility kept back
};

extern std::vector<MgmtAdapter> mgmtAdapters;

// Lets the managed adapters answer the management requests (once).
void InstallManagementHook();
MgmtAdapter* FindManaged(uint32_t handle);
// The managed adapter a scenario word names, or null with the reason in error.
MgmtAdapter* ManagedAdapter(const std::string& word, std::string* error);
// Builds the variable tree of a managed adapter (channels and names set).
void BuildVariableTree(MgmtAdapter& adapter, uint16_t cardType, uint32_t serial, const std::string& protocolBuild,
                       const std::string& dspBuild);
MgmtVariable* FindVariable(MgmtAdapter& adapter, const std::string& path);

// "State\B" or "State\Line-" and the channel number.
std::string ChannelPath(const MgmtAdapter& adapter, uint32_t channel);
// "State\B Event" or "State\Line Event".
std::string ChannelEventPath(const MgmtAdapter& adapter);

uint32_t IntegerValue(const MgmtVariable& variable);
void SetInteger(MgmtVariable& variable, uint32_t value);
void SetText(MgmtVariable& variable, const std::string& text);
void SetAddress(MgmtVariable& variable, const std::string& digits);
// A scenario value for the variable's kind: a number, or text.
bool SetFromScenario(MgmtVariable& variable, const std::string& text);

// Queues a MAN_EVENT_IND with the variable's value when its events are on.
void RaiseEvent(const MgmtAdapter& adapter, const MgmtVariable& variable);

// True while "Trace\Log Buffer" events are on.
bool DeliveryOn(MgmtAdapter& adapter);
// Hands one trace entry (8-byte header and data) to the client when delivery
// is on and its facility lets it through; B-channel data is cut to
// "Trace\Max Log Length". Returns true when it was queued. An entry of the
// adapter's own (the one that answers switching delivery on) passes every
// facility.
bool DeliverTraceEntry(MgmtAdapter& adapter, const std::vector<uint8_t>& entry, bool ownEntry = false);

// Refusals: a return code for a request code on a path.
struct MgmtRefusal {
  int requestCode = -1;  // -1: any
  std::string path;      // "*": any
  uint8_t returnCode = 0;
  bool anyHandle = true;
  uint32_t handle = 0;
  uint32_t from = 1;
  uint32_t times = 0;  // 0: all from `from` on
  uint32_t seen = 0;
};
void AddRefusal(const MgmtRefusal& refusal);
// Counts the request against the rules; true with the code when refused.
bool Refused(uint32_t handle, uint8_t code, const std::string& path, uint8_t* returnCode);

// Management requests an adapter received with the code (-1: any) on the
// path ("*": any).
uint32_t RequestsSeen(uint32_t handle, int code, const std::string& path);

// Request code from its name (ASSIGN, MAN_READ, ...) or a number.
bool RequestCodeFromName(const std::string& text, int* code);
