#include "q931/call_rules.h"

#include <cstring>

#include "q931/q931_codes.h"

namespace {

constexpr uint8_t K = kStateKept;
constexpr MandatoryWhen kAlways = kMandatoryAlways;
constexpr MandatoryWhen kFromNetwork = kMandatoryFromNetwork;
constexpr MandatoryWhen kFirstAnswer = kMandatoryFirstAnswerFromNetwork;
constexpr MandatoryWhen kFirstClearing = kMandatoryFirstClearing;

constexpr uint8_t IdOf(uint16_t key) { return ElementKeyIdentifier(key); }

// One row per message (Q.931 clause 3.1, and Q.932 for FACILITY and the hold
// messages): the state the call is in once the user or the network has sent
// it (the states of both sides carry the same numbers), whether every state
// allows it, and its mandatory elements. The network's first answer to a
// SETUP names the channel (3.1.1, 3.1.2, 3.1.3, 3.1.14).
constexpr MessageRule kMessageRules[] = {
    {kMessageAlert, 7, 4, false, {{IdOf(kElementChannelId), kFirstAnswer}}},
    {kMessageCallProceeding, 9, 3, false, {{IdOf(kElementChannelId), kFirstAnswer}}},
    {kMessageProgress, K, K, true, {{IdOf(kElementProgressIndicator), kAlways}}},
    {kMessageSetup, 1, 6, false, {{IdOf(kElementBearerCapability), kAlways}, {IdOf(kElementChannelId), kFromNetwork}}},
    {kMessageConnect, 8, 10, false, {{IdOf(kElementChannelId), kFirstAnswer}}},
    {kMessageSetupAck, 25, 2, false, {{IdOf(kElementChannelId), kFirstAnswer}}},
    {kMessageConnectAck, 10, 10, false, {}},
    {kMessageUserInformation, K, K, true, {{IdOf(kElementUserUser), kAlways}}},
    {kMessageSuspendReject, K, 10, false, {{IdOf(kElementCause), kAlways}}},
    {kMessageResumeReject, K, 0, false, {{IdOf(kElementCause), kAlways}}},
    {kMessageHold, K, K, true, {}},
    {kMessageSuspend, 15, K, false, {}},
    {kMessageResume, 17, K, false, {}},
    {kMessageHoldAck, K, K, true, {}},
    {kMessageSuspendAck, K, 0, false, {}},
    {kMessageResumeAck, K, 10, false, {{IdOf(kElementChannelId), kAlways}}},
    {kMessageHoldReject, K, K, true, {{IdOf(kElementCause), kAlways}}},
    {kMessageRetrieve, K, K, true, {}},
    {kMessageRetrieveAck, K, K, true, {}},
    {kMessageRetrieveReject, K, K, true, {{IdOf(kElementCause), kAlways}}},
    {kMessageDisconnect, 11, 12, true, {{IdOf(kElementCause), kAlways}}},
    {kMessageRestart, K, K, true, {{IdOf(kElementRestartIndicator), kAlways}}},
    {kMessageRelease, 19, 19, true, {{IdOf(kElementCause), kFirstClearing}}, 0},
    {kMessageRestartAck, K, K, true, {{IdOf(kElementRestartIndicator), kAlways}}},
    {kMessageReleaseComplete, 0, 0, true, {{IdOf(kElementCause), kFirstClearing}}},
    {kMessageFacility, K, K, true, {{IdOf(kElementFacility), kAlways}}},
    {kMessageNotify, K, K, true, {{IdOf(kElementNotifyIndicator), kAlways}}},
    {kMessageStatusEnquiry, K, K, true, {}},
    {kMessageCongestionControl, K, K, true, {{IdOf(kElementCause), kAlways}}},
    {kMessageInformation, K, K, true, {}},
    {kMessageStatus, K, K, true, {{IdOf(kElementCause), kAlways}, {IdOf(kElementCallState), kAlways}}},
    {kMessageRegister, K, K, true, {}},
};

constexpr MessageRule kMessageFallback = {0, K, K, true, {}};

// The messages of call establishment and suspension, each with the role
// that sends it, that a state allows (Q.931 clause 5 and the SDL diagrams of
// Annex A). Clearing, status and the messages marked anyState above are
// allowed in every state.
struct AllowedMessage {
  uint8_t type = 0;  // 0 ends the list
  CallRole sender = kRoleUser;
};

constexpr uint32_t kAllowedPerState = 6;

struct StateRule {
  uint8_t state;
  const char* name;
  AllowedMessage allowed[kAllowedPerState];
};

constexpr CallRole U = kRoleUser;
constexpr CallRole N = kRoleNetwork;

constexpr StateRule kStateRules[] = {
    {0, "Null", {{kMessageSetup, U}, {kMessageSetup, N}, {kMessageResume, U}}},
    {1, "Call initiated",
     {{kMessageSetupAck, N}, {kMessageCallProceeding, N}, {kMessageAlert, N}, {kMessageConnect, N}}},
    {2, "Overlap sending", {{kMessageCallProceeding, N}, {kMessageAlert, N}, {kMessageConnect, N}}},
    {3, "Outgoing call proceeding", {{kMessageAlert, N}, {kMessageConnect, N}}},
    {4, "Call delivered", {{kMessageConnect, N}}},
    {6, "Call present",
     {{kMessageSetupAck, U}, {kMessageCallProceeding, U}, {kMessageAlert, U}, {kMessageConnect, U}}},
    {7, "Call received", {{kMessageConnect, U}}},
    {8, "Connect request", {{kMessageConnectAck, N}}},
    {9, "Incoming call proceeding", {{kMessageAlert, U}, {kMessageConnect, U}}},
    {10, "Active", {{kMessageConnectAck, U}, {kMessageSuspend, U}}},
    {11, "Disconnect request", {}},
    {12, "Disconnect indication", {}},
    {15, "Suspend request", {{kMessageSuspendAck, N}, {kMessageSuspendReject, N}}},
    {17, "Resume request", {{kMessageResumeAck, N}, {kMessageResumeReject, N}}},
    {19, "Release request", {}},
    {22, "Call abort", {}},
    {25, "Overlap receiving", {{kMessageCallProceeding, U}, {kMessageAlert, U}, {kMessageConnect, U}}},
};

// Elements a message may repeat: with the repeat indicator (bearer
// capability, low and high layer compatibility), and those the message
// tables allow twice or more (cause, progress indicator, facility, display,
// calling party number and subaddress, notification indicator, redirecting
// number, transit network, user-user).
constexpr uint16_t kRepeatable[] = {
    kElementBearerCapability, kElementCause, kElementFacility, kElementProgressIndicator, kElementDisplay,
    kElementCallingNumber, kElementCallingSubaddress, kElementNotifyIndicator, kElementRedirectingNumber,
    kElementTransitNetwork, kElementLowLayerCompatibility, kElementHighLayerCompatibility, kElementUserUser,
};

// One row per timer: the defaults of Tables 9-1 (network) and 9-2 (user).
// T310 of the user side is the top of its 30-120 s range, so that a slow but
// legal network raises nothing. T313 runs on the user side only, T306 (a
// DISCONNECT with in-band tones or announcements) on the network side only.
constexpr TimerRule kTimerRules[kTimers] = {
    {"T302", 15000, 15000}, {"T303", 4000, 4000},   {"T304", 30000, 20000}, {"T305", 30000, 30000},
    {"T308", 4000, 4000},   {"T310", 120000, 10000}, {"T313", 4000, 0},      {"T306", 0, 30000},
};

const StateRule* StateRuleOf(uint8_t state) {
  for (const StateRule& row : kStateRules)
    if (row.state == state) return &row;
  return nullptr;
}

}  // namespace

const MessageRule& MessageRuleOf(uint8_t type) {
  for (const MessageRule& row : kMessageRules)
    if (row.type == type) return row;
  return kMessageFallback;
}

uint8_t StateAfter(const MessageRule& rule, CallRole sender, bool atSender) {
  if (!atSender && rule.nextAtReceiver != kStateKept) return rule.nextAtReceiver;
  return sender == kRoleUser ? rule.nextFromUser : rule.nextFromNetwork;
}

bool MessageAllowedInState(uint8_t state, uint8_t type, CallRole sender) {
  if (MessageRuleOf(type).anyState) return true;
  const StateRule* row = StateRuleOf(state);
  if (!row) return true;
  for (const AllowedMessage& m : row->allowed)
    if (m.type == type && m.sender == sender) return true;
  return false;
}

const char* KnownCallStateName(uint8_t state) {
  const StateRule* row = StateRuleOf(state);
  return row ? row->name : nullptr;
}

const char* CallStateName(uint8_t state) {
  const char* name = KnownCallStateName(state);
  return name ? name : "?";
}

bool ReportedStateAgrees(uint8_t reported, uint8_t followed) {
  if (reported == followed) return true;
  // RELEASE sent: its receiver answers and is back in the null state.
  return (followed == kStateReleaseRequest && reported == kStateNull) ||
         (followed == kStateNull && reported == kStateReleaseRequest);
}

bool ElementMayRepeat(uint8_t identifier) {
  for (uint16_t key : kRepeatable)
    if (IdOf(key) == identifier) return true;
  return false;
}

const TimerRule& TimerRuleOf(CallTimer timer) { return kTimerRules[timer < kTimers ? timer : kTimerT303]; }

TimerSettingResult ParseTimerSetting(const char* text, CallTimer* timer, uint32_t* milliseconds) {
  const char* equals = std::strchr(text, '=');
  if (!equals || !TimerNamed(text, static_cast<uint32_t>(equals - text), timer)) return kTimerSettingBadName;
  uint64_t ms = 0;
  uint32_t decimals = 0;
  bool point = false, digits = false;
  for (const char* p = equals + 1; *p; ++p) {
    if (*p == '.' && !point) {
      point = true;
    } else if (*p >= '0' && *p <= '9' && (!point || decimals < 3) && ms < 100000000ull) {
      ms = ms * 10 + static_cast<uint64_t>(*p - '0');
      digits = true;
      if (point) ++decimals;
    } else {
      digits = false;
      break;
    }
  }
  for (; decimals < 3; ++decimals) ms *= 10;
  if (!digits || ms == 0 || ms > 0xFFFFFFFFull) return kTimerSettingBadSeconds;
  *milliseconds = static_cast<uint32_t>(ms);
  return kTimerSettingDone;
}

bool TimerNamed(const char* name, uint32_t length, CallTimer* timer) {
  for (uint32_t t = 0; t < kTimers; ++t) {
    const char* n = kTimerRules[t].name;
    if (std::strlen(n) != length) continue;
    bool same = true;
    for (uint32_t i = 0; i < length; ++i)
      if ((name[i] | 0x20) != (n[i] | 0x20)) same = false;
    if (same) {
      *timer = static_cast<CallTimer>(t);
      return true;
    }
  }
  return false;
}
