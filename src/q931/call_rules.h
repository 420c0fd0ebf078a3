// The Q.931 rules that the call follower of vorn-decode --expert checks a
// trace against: one row per message (the state it leads to, the elements it
// must carry), one per call state (the call-setup messages it allows), one
// per timer (the defaults of the user and the network side). The one home of
// these rules; the follower only looks them up.
#pragma once

#include <cstdint>

// Who sent a message, in the roles of the interface.
enum CallRole : uint8_t { kRoleUser, kRoleNetwork };

constexpr uint8_t kStateNull = 0;
constexpr uint8_t kStateCallInitiated = 1;
constexpr uint8_t kStateOverlapSending = 2;
constexpr uint8_t kStateOutgoingProceeding = 3;
constexpr uint8_t kStateCallDelivered = 4;
constexpr uint8_t kStateCallPresent = 6;
constexpr uint8_t kStateConnectRequest = 8;
constexpr uint8_t kStateActive = 10;
constexpr uint8_t kStateReleaseRequest = 19;
constexpr uint8_t kStateOverlapReceiving = 25;
constexpr uint8_t kStateUnknown = 0xFF;  // a call seen from its middle, before a message tells its state
constexpr uint8_t kStateKept = 0xFE;     // in a message row: the message leaves the state as it is

// When an element is mandatory in a message.
enum MandatoryWhen : uint8_t {
  kMandatoryAlways,
  kMandatoryFromNetwork,            // in the network-to-user direction
  kMandatoryFirstAnswerFromNetwork, // in the network's first answer to the user's SETUP
  kMandatoryFirstClearing,          // in the call's first clearing message
};

struct MandatoryElement {
  uint8_t identifier = 0;  // codeset 0; 0 ends the list
  MandatoryWhen when = kMandatoryAlways;
};

constexpr uint32_t kMandatoryPerMessage = 2;

struct MessageRule {
  uint8_t type;
  uint8_t nextFromUser;     // the call state of the sender once the user sent it (kStateKept: unchanged)
  uint8_t nextFromNetwork;  // ... once the network sent it
  bool anyState;            // allowed in every call state
  MandatoryElement mandatory[kMandatoryPerMessage];
  uint8_t nextAtReceiver = kStateKept;  // the receiver's state where it is not the sender's
};

// The row of a message type; the fallback row (no rule, allowed anywhere,
// state kept) for a type without one.
const MessageRule& MessageRuleOf(uint8_t type);

// The call state of one side once the message from sender went: the
// sender's (atSender) or the receiver's. The states of both sides carry the
// same numbers, except after RELEASE: its sender waits in Release request,
// its receiver answers RELEASE COMPLETE and is back in Null.
uint8_t StateAfter(const MessageRule& rule, CallRole sender, bool atSender);

// Whether a message of the type from that role is allowed in the state.
// Every message is allowed in a state not known and in a state without row.
bool MessageAllowedInState(uint8_t state, uint8_t type, CallRole sender);

// The state's name ("Active"); "?" for one without a row.
const char* CallStateName(uint8_t state);
// The same, nullptr for a state without a row.
const char* KnownCallStateName(uint8_t state);

// Whether a call-state value reported by the sender's STATUS agrees with the
// state followed, allowing for the one step the sender may be ahead or
// behind in clearing (RELEASE sent or answered).
bool ReportedStateAgrees(uint8_t reported, uint8_t followed);

// Elements that a message may carry more than once (Q.931 4.5.1 and the
// message tables of clause 3); codeset 0.
bool ElementMayRepeat(uint8_t identifier);

// The timers, with the defaults of Q.931 Tables 9-1 (network side) and
// 9-2 (user side).
enum CallTimer : uint8_t {
  kTimerT302,
  kTimerT303,
  kTimerT304,
  kTimerT305,
  kTimerT308,
  kTimerT310,
  kTimerT313,
  kTimerT306,
  kTimers
};

struct TimerRule {
  const char* name;
  uint32_t userMilliseconds;     // 0: the user side does not run it
  uint32_t networkMilliseconds;  // 0: the network side does not run it
};

const TimerRule& TimerRuleOf(CallTimer timer);

// The timer named (case as written, "T303"); false when there is none.
bool TimerNamed(const char* name, uint32_t length, CallTimer* timer);

// A timer's value as the --timer options give it: NAME=SECONDS, the seconds
// a number above 0 with at most three decimals.
enum TimerSettingResult : uint8_t { kTimerSettingDone, kTimerSettingBadName, kTimerSettingBadSeconds };
TimerSettingResult ParseTimerSetting(const char* text, CallTimer* timer, uint32_t* milliseconds);

// Cause values of the invalid-message (81-95) and protocol-error (96-111)
// classes that tell of a fault in the messages answered. Cause 88
// (incompatible destination) is left out: it is a terminal's lawful refusal
// of a call it cannot serve (Q.931 5.2.2, Annex B), not a fault.
inline bool IsProtocolErrorCause(uint8_t value) { return value >= 81 && value <= 111 && value != 88; }
