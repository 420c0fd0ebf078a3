// idisim: plays the adapter driver and its adapters on the IDI device socket.
//
// The emulator is split by job: the device server (device_server.cpp), the
// dispatch of the six operations (request_dispatch.cpp), the request log
// (request_log.cpp), the adapters and refusals (sim_adapters.cpp), the
// delivery of indications to pending reads (indication_delivery.cpp), the
// scenario parser with its directive table (scenario_parser.cpp), the
// timeline (timeline.cpp), the directives of the base scenario
// (core_directives.cpp) and the answers a driver should never give
// (answer_directives.cpp). Later parts add their own files: a directive
// registers itself with IDISIM_DIRECTIVE, a request handler with
// AddSendRequestHook, a timeline step with AddTimelineStep.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "adapter/driver_channel.h"
#include "common/byte_view.h"

// ---- Adapters (sim_adapters.cpp) ----

constexpr uint32_t kSimMaxAdapters = 80;

struct SimAdapter {
  uint8_t type = 0;
  uint8_t channels = 0;
  uint16_t flags = 0;
  uint32_t handle = 0;
  uint8_t name[32] = {};
  uint32_t nameLength = 0;  // bytes of name given; the rest is zero
  // The return-code record that IDI_GetLastRC reports: entity Id, -, return
  // code, -. Request handlers set it.
  uint8_t lastRc[4] = {};
};

extern std::vector<SimAdapter> simAdapters;

// The adapter with this handle, or null.
SimAdapter* FindAdapter(uint32_t handle);
// The first adapter whose handle's low 8 bits are these (IDI_SendRequest
// carries only them), or null.
SimAdapter* FindAdapterByLowByte(uint32_t lowByte);

// ---- Operations and refusals (sim_adapters.cpp) ----

// The names of the request log: Register, GetHandles, GetAdapterName,
// SendRequest, QueueRead, GetLastRC.
const char* OperationName(uint32_t operation);
// Scenario names: register, get-handles, adapter-name, send-request,
// queue-read, get-last-rc (the log names are accepted too).
bool OperationFromName(const std::string& text, uint32_t* operation);

// What a rule does to the operations it matches.
enum FailAction {
  kFailNone,    // no rule matched: the operation is answered as usual
  kFailRefuse,  // answered with the rule's status (fail)
  kFailHold,    // never answered (hold): the client waits for good
};

struct FailRule {
  uint32_t operation = 0;
  FailAction action = kFailRefuse;
  uint32_t status = 0;
  bool anyHandle = true;
  uint32_t handle = 0;   // matched against the operation's argument
  uint32_t from = 1;     // the first occurrence that fails (1-based)
  uint32_t times = 0;    // how many fail from there; 0: all later ones
  uint32_t seen = 0;     // occurrences counted so far
};
void AddFailRule(const FailRule& rule);
// Counts one occurrence of the operation; the action of the first rule that
// takes it (and its status), or kFailNone.
FailAction MatchFailRule(uint32_t operation, uint32_t argument, uint32_t* status);

// ---- Request handling (request_dispatch.cpp) ----

// A handler for IDI_SendRequest: request is the block the driver got (header
// and payload). Returns true when it took the request; the first hook that
// does wins, and the base handling (ASSIGN gives an entity Id and 0xEF,
// everything else 0xFF) runs only when none did.
using SendRequestHook = bool (*)(SimAdapter& adapter, ByteView request);
void AddSendRequestHook(SendRequestHook hook);

// Operations received since the connection was made, in all and per kind.
uint32_t RequestCount();
uint32_t OperationCount(uint32_t operation);

// What a client leaves behind when it disconnects and the next one is served
// (--clients): each part registers a function that forgets its share.
void AddConnectionResetHook(void (*reset)());
void ResetConnectionState();

// One frame from the client: the operation it carries, answered at once
// (requests) or queued (reads).
void DispatchRequest(const uint8_t control[16], uint32_t tag, uint32_t outputLength, ByteView data);
void DispatchRead(const uint8_t control[16], uint32_t slot, uint32_t flags, uint32_t outputLength);

// ---- Answers out of the ordinary (answer_directives.cpp) ----

// Called for every reply to a request before it is sent: true when the
// scenario took it (held back for `release`, or sent longer than the output
// buffer). request is the output buffer's contents as the client sent them.
bool DivertReply(uint32_t operation, uint32_t tag, uint32_t status, const uint8_t* out, uint32_t count,
                 ByteView request, uint32_t outputLength);

// ---- Request log (request_log.cpp) ----

bool RequestLogOpen(const char* path);
// "Connection N": the line that starts the operations of the N-th client.
void RequestLogConnection(uint32_t number);
// One line per operation (format in README.md).
void RequestLogOperation(const IoctlControlBlock& block, uint32_t outputLength, ByteView data);
// "Mark TEXT": the timeline has reached a `mark` step.
void RequestLogMark(const std::string& text);

// ---- Indications (indication_delivery.cpp) ----

// Queues one indication buffer for the next pending read (in queue order).
// length is at most 3008.
void QueueIndication(const uint8_t* data, uint32_t length);
void AddPendingRead(uint32_t slot, uint32_t outputLength);
uint32_t PendingReadCount();
uint32_t QueuedIndicationCount();
// Completes pending reads with queued indications while both exist.
void DeliverIndications();
void ClearDelivery();

// ---- The connection (device_server.cpp) ----

void SendAnswer(uint32_t kind, uint32_t tag, uint32_t status, const uint8_t* data, uint32_t count);
// Ends the connection after the answers queued so far; idisim then exits.
void CloseConnection();
bool ConnectionClosing();
// The process id of the connected client, or 0.
pid_t ClientPid();

// ---- Timeline (timeline.cpp) ----

enum StepResult { kStepDone, kStepBlocked };

struct TimelineStep;
using StepRunner = StepResult (*)(TimelineStep& step);

struct TimelineStep {
  StepRunner run = nullptr;
  int64_t number[4] = {};     // the directive's arguments
  std::vector<uint8_t> bytes;  // its data
  std::string text;
  int line = 0;                // scenario line, for messages
  int64_t deadlineMs = 0;      // set by a blocked step that waits for a time
};

void AddTimelineStep(TimelineStep step);
// Runs the timeline as far as it goes. Returns the time (NowMs) at which it
// wants to run again, or -1 when only a request or the client can move it on.
int64_t AdvanceTimeline();
bool TimelineFinished();
int64_t NowMs();

// ---- Scenario (scenario_parser.cpp) ----

struct ScenarioLine {
  std::string file;
  int number = 0;
  std::vector<std::string> words;  // the directive and its arguments, quotes resolved
};

// Parses the directive's arguments; on a malformed line sets error to the
// reason and returns false.
using DirectiveParser = bool (*)(const ScenarioLine& line, std::string* error);
bool RegisterDirective(const char* name, DirectiveParser parse);
#define IDISIM_DIRECTIVE(name, parser) \
  static const bool registered_##parser = RegisterDirective(name, parser)

// Reads the scenario; a malformed line is reported as "FILE:LINE: reason"
// into error.
bool LoadScenario(const char* path, std::string* error);

// Argument helpers for parsers: numbers in decimal or 0x hex, key=value words.
bool ParseNumber(const std::string& text, uint64_t max, uint64_t* value);
bool SplitKeyValue(const std::string& word, std::string* key, std::string* value);
// Stores the reason of a malformed line and returns false, for `return Fail(...)`.
bool Fail(std::string* error, const std::string& reason);
