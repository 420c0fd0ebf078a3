#include "calls/expert_follower.h"

#include "calls/finding_text.h"

#include "common/record_types.h"
#include "decode/interface_names.h"
#include "decode/lapd_frame.h"
#include "capture/capture_file.h"
#include "q931/q931_codes.h"

constinit ExpertFollower expertFollower;  // zero-filled at start, no constructor run

namespace {

// LAPD U-frame commands and responses, P/F bit cleared.
constexpr uint8_t kLapdSabme = 0x6F;
constexpr uint8_t kLapdDisc = 0x43;
constexpr uint8_t kLapdDm = 0x0F;
constexpr uint8_t kLapdUa = 0x63;
constexpr uint8_t kLapdPollFinal = 0x10;

constexpr uint64_t kNanosecondsPerMillisecond = 1000000;
constexpr uint64_t kNever = ~0ull;
// A timer whose expiry its runner answers with a message of its own (the
// network's RELEASE at T306) gets this long for that message.
constexpr uint32_t kActionGraceMilliseconds = 2000;

bool IsClearing(uint8_t type) {
  return type == kMessageDisconnect || type == kMessageRelease || type == kMessageReleaseComplete;
}

bool IsFirstAnswer(uint8_t type) {
  return type == kMessageCallProceeding || type == kMessageSetupAck || type == kMessageAlert ||
         type == kMessageConnect;
}

CallRole Other(uint8_t role) { return role == kRoleUser ? kRoleNetwork : kRoleUser; }

struct Context {
  ExpertFollower* f;
  FollowerStream* s;
  CallTable* table;
  const WalkedItem* item;
};

Finding* Raise(Context& x, uint8_t code, uint32_t callPlusOne) {
  FollowerStream& s = *x.s;
  if (callPlusOne) s.call[callPlusOne - 1].codes |= 1u << code;
  if (s.findingCount >= kFindingsMax && s.full) s.full(s, s.fullContext);
  if (s.findingCount >= kFindingsMax) {
    s.findingsDropped += 1;
    return nullptr;
  }
  if (callPlusOne) {
    FollowedCall& c = s.call[callPlusOne - 1];
    if (c.lastFindingPlusOne)
      s.finding[c.lastFindingPlusOne - 1].nextOfCallPlusOne = s.findingCount + 1;
    else
      c.firstFindingPlusOne = s.findingCount + 1;
    c.lastFindingPlusOne = s.findingCount + 1;
  }
  Finding& g = s.finding[s.findingCount++];
  g = Finding{};
  g.code = code;
  g.severity = FindingCodeOf(code).severity;
  g.controller = x.item->controller;
  g.timeStamp = x.item->timeStamp;
  g.captured = x.item->captureNanoseconds;
  g.entryNumber = x.item->entryNumber;
  g.file = x.item->file;
  g.callPlusOne = callPlusOne;
  if (callPlusOne) g.callOrdinal = x.table->call[callPlusOne - 1].ordinal;
  return &g;
}

// --- timers ---

// A call seen in part may have ended in the gap: it counts as active no more.
bool ActiveCall(const FollowedCall& c) { return !c.ended && !c.stray && !c.partial && c.state != kStateNull; }


FindingCode TimerFinding(uint8_t timer) {
  switch (timer) {
    case kTimerT302:
    case kTimerT304: return kFindingOverlapStalled;
    case kTimerT303: return kFindingNoAnswer;
    case kTimerT305:
    case kTimerT306: return kFindingDisconnectStalled;
    case kTimerT308: return kFindingReleaseStalled;
    case kTimerT310: return kFindingProceedingStalled;
    default: return kFindingNoConnectAck;
  }
}

void StopTimer(FollowerStream& s, FollowedCall& c) {
  c.timer = kNoTimer;
  ClearTimer(s.timers, static_cast<uint32_t>(&c - s.call) + 1);
}

FollowedLink* LinkOf(FollowerStream& s, uint32_t controller) {
  for (FollowedLink& l : s.link) {
    if (l.used && l.controller == controller) return &l;
    if (!l.used) {
      l = FollowedLink{};
      l.used = true;
      l.controller = controller;
      return &l;
    }
  }
  return nullptr;  // more controllers than followed: their links and timers are not
}

// Whether the queue's entry still stands for its call's timer.
bool TimerStands(const FollowerStream& s, const TimerEntry& e) {
  const FollowedCall& c = s.call[e.callPlusOne - 1];
  return c.timer != kNoTimer && c.deadline == e.deadline;
}

void StartTimer(Context& x, uint32_t callPlusOne, CallTimer timer, uint8_t runner, uint8_t type,
                uint32_t graceMilliseconds = 0) {
  FollowedCall& c = x.s->call[callPlusOne - 1];
  uint32_t ms = TimerMilliseconds(x.f->settings, timer, static_cast<CallRole>(runner));
  if (ms == 0) {
    StopTimer(*x.s, c);
    return;
  }
  c.timer = timer;
  c.timerRunner = runner;
  c.timerMessage = type;
  c.timerStart = x.item->timeStamp;
  c.deadline = x.item->captureNanoseconds + static_cast<uint64_t>(ms + graceMilliseconds) * kNanosecondsPerMillisecond;
  SetTimer(x.s->timers, callPlusOne, c.controller, c.deadline);
  if (c.deadline < x.s->wakeAt) x.s->wakeAt = c.deadline;
}

// The timer of the entry ran out: its finding, once per code and call.
void ExpireTimer(Context& x, const TimerEntry& e) {
  FollowerStream& s = *x.s;
  if (!TimerStands(s, e)) return;
  uint32_t callPlusOne = e.callPlusOne;
  FollowedCall& c = s.call[callPlusOne - 1];
  FindingCode code = TimerFinding(c.timer);
  if (!(c.codes & (1u << code))) {
    Finding* g = Raise(x, code, callPlusOne);
    if (g) {
      g->a = c.timer;
      g->messageType = c.timerMessage;
      g->sender = c.timerRunner;
      g->startStamp = c.timerStart;
      c.timerFindingPlusOne = s.findingCount;
    }
  }
  if (c.timer == kTimerT303 && x.table->call[callPlusOne - 1].setupCount >= 2 && !c.answered) {
    // T303 ran out a second time: the SETUP's sender clears the call
    // internally, without a message.
    FollowedLink* link = LinkOf(s, c.controller);
    if (ActiveCall(c) && link && link->activeCalls) link->activeCalls -= 1;
    c.state = kStateNull;
    c.ended = true;
  }
  StopTimer(*x.s, c);
}

// Raises the findings of the timers of the item's controller that expired
// before it (whatever the item is: every entry of the controller tells that
// its clock went on).
void ExpireTimers(Context& x) {
  FollowerStream& s = *x.s;
  uint64_t now = x.item->captureNanoseconds;
  uint32_t controller = x.item->controller;
  if (s.overdueCount) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < s.overdueCount; ++i) {
      if (s.overdue[i].controller == controller)
        ExpireTimer(x, s.overdue[i]);
      else
        s.overdue[kept++] = s.overdue[i];
    }
    s.overdueCount = kept;
  }
  TimerEntry e;
  while (PopExpiredTimer(s.timers, now, &e)) {
    if (!TimerStands(s, e)) continue;
    if (e.controller == controller || s.overdueCount >= kTimersOverdue)
      ExpireTimer(x, e);
    else
      s.overdue[s.overdueCount++] = e;
  }
}

// The timers a message stops and starts (Q.931 Tables 9-1 and 9-2).
// setupTimed: whether a SETUP from the network is answered by one terminal
// only, so that T303 tells of a fault.
void RunTimers(Context& x, uint32_t callPlusOne, const SignallingFacts& facts, uint8_t sender, bool setupTimed) {
  FollowedCall& c = x.s->call[callPlusOne - 1];
  uint8_t type = facts.messageType;
  bool clearing = IsClearing(type);
  bool fromRunner = sender == c.timerRunner;
  bool releaseOrComplete = type == kMessageRelease || type == kMessageReleaseComplete;
  switch (c.timer) {
    case kTimerT303:
      if (!fromRunner || clearing) StopTimer(*x.s, c);
      break;
    case kTimerT302:
    case kTimerT304:
      if (type != kMessageInformation) StopTimer(*x.s, c);
      break;
    case kTimerT310:
      if (type == kMessageAlert || type == kMessageConnect || type == kMessageProgress || clearing) StopTimer(*x.s, c);
      break;
    case kTimerT313:
      if (type == kMessageConnectAck || clearing) StopTimer(*x.s, c);
      break;
    case kTimerT305:
    case kTimerT306:
      if (fromRunner ? releaseOrComplete : clearing) StopTimer(*x.s, c);
      break;
    case kTimerT308:
      if (fromRunner ? type == kMessageReleaseComplete : releaseOrComplete) StopTimer(*x.s, c);
      break;
    default: break;
  }
  uint8_t other = Other(sender);
  switch (type) {
    case kMessageSetup:
      if (sender == kRoleUser || setupTimed) StartTimer(x, callPlusOne, kTimerT303, sender, type);
      break;
    case kMessageSetupAck:
      // The side that sent SETUP ACKNOWLEDGE ends the dialling itself when
      // its T302 runs out (CALL PROCEEDING, or clearing if the number is
      // incomplete); the side sending the digits gives up only at its T304.
      // T304 decides when the dialling stalled.
      StartTimer(x, callPlusOne, kTimerT304, other, type);
      break;
    case kMessageInformation:
      if (c.timer == kTimerT304) StartTimer(x, callPlusOne, kTimerT304, c.timerRunner, type);
      break;
    case kMessageCallProceeding: StartTimer(x, callPlusOne, kTimerT310, other, type); break;
    case kMessageConnect:
      if (sender == kRoleUser) StartTimer(x, callPlusOne, kTimerT313, sender, type);
      break;
    case kMessageDisconnect:
      // With in-band tones or announcements the network runs T306 and
      // releases at its expiry itself; the user may stay to listen.
      if (sender == kRoleNetwork && facts.inBandProgress)
        StartTimer(x, callPlusOne, kTimerT306, sender, type, kActionGraceMilliseconds);
      else
        StartTimer(x, callPlusOne, kTimerT305, sender, type);
      break;
    case kMessageRelease:
      if (c.releaser == sender && c.timerFindingPlusOne) {
        // RELEASE sent again once T308 ran out: the finding says so.
        Finding& g = x.s->finding[c.timerFindingPlusOne - 1];
        if (g.code == kFindingReleaseStalled) g.flags |= kFindingResent;
      }
      // The peer's RELEASE that crosses one's own is its answer.
      if (c.releaser == kNoRole || c.releaser == sender) StartTimer(x, callPlusOne, kTimerT308, sender, type);
      break;
    default: break;
  }
}

// --- element rules ---

bool HasElement(const SignallingFacts& facts, uint8_t identifier) {
  return FactsHaveElement(facts.elementsPresent, identifier);
}

void CheckElementOrder(Context& x, const SignallingFacts& facts, uint32_t callPlusOne, uint8_t sender) {
  uint8_t repeated = 0;
  bool anyRepeated = (facts.elementsRepeated[0] | facts.elementsRepeated[1]) != 0;
  for (uint8_t id = 1; anyRepeated && id < 128 && !repeated; ++id)
    if (FactsHaveElement(facts.elementsRepeated, id) && !ElementMayRepeat(id)) repeated = id;
  if (!repeated && !facts.firstOutOfOrder) return;
  Finding* g = Raise(x, kFindingElementOrder, callPlusOne);
  if (!g) return;
  g->messageType = facts.messageType;
  g->sender = sender;
  g->a = repeated ? repeated : facts.firstOutOfOrder;
  if (repeated) g->flags |= kFindingRepeated;
}

void CheckMandatory(Context& x, const SignallingFacts& facts, uint32_t callPlusOne, const FollowedCall* c,
                    uint8_t sender) {
  const MessageRule& rule = MessageRuleOf(facts.messageType);
  for (const MandatoryElement& m : rule.mandatory) {
    if (m.identifier == 0) break;
    bool applies = false;
    switch (m.when) {
      case kMandatoryAlways: applies = true; break;
      case kMandatoryFromNetwork: applies = sender == kRoleNetwork; break;
      case kMandatoryFirstAnswerFromNetwork:
        applies = c && sender == kRoleNetwork && c->setupSender == kRoleUser && !c->answered;
        break;
      case kMandatoryFirstClearing:
        applies = c && !c->partial && c->firstClearer == kNoRole && c->state != kStateUnknown;
        break;
    }
    if (!applies || HasElement(facts, m.identifier)) continue;
    Finding* g = Raise(x, kFindingMissingElement, callPlusOne);
    if (!g) return;
    g->messageType = facts.messageType;
    g->sender = sender;
    g->a = m.identifier;
  }
}

// --- calls ---

FollowedCall& CallState(Context& x, uint32_t callPlusOne, bool* isNew) {
  FollowerStream& s = *x.s;
  uint32_t i = callPlusOne - 1;
  // A slot of the table is given to a newer call once its call has ended
  // and left: the state then starts again.
  uint64_t ordinal = x.table->call[i].ordinal;
  *isNew = i >= s.callsSeen || s.call[i].callOrdinal != ordinal;
  if (*isNew) {
    bool reused = i < s.callsSeen;
    if (!reused) s.callsSeen = i + 1;
    FollowedCall& c = s.call[i];
    if (reused) ClearTimer(s.timers, i + 1);  // the timer of the call that left the slot
    c = FollowedCall{};
    c.callOrdinal = ordinal;
    c.state = kStateUnknown;
    c.timer = kNoTimer;
    c.setupSender = c.firstClearer = c.releaser = kNoRole;
    c.controller = x.table->call[i].controller;
  }
  return s.call[i];
}

// The sender of a message, from its direction or else from the call's
// origin and the call-reference flag; kNoRole when neither tells.
uint8_t SenderOf(const Context& x, const CallRecord& call, const SignallingFacts& facts) {
  bool adapterSent;
  if (x.item->direction == kDirectionSent) {
    adapterSent = true;
  } else if (x.item->direction == kDirectionReceived) {
    adapterSent = false;
  } else if (call.origin != kOriginUnknown) {
    adapterSent = (call.origin == kOriginLocal) != facts.callReferenceFlag;
  } else {
    return kNoRole;
  }
  CallRole adapter = x.f->settings.adapterRole;
  return adapterSent ? adapter : Other(adapter);
}

void CheckCallFailed(Context& x, uint32_t callPlusOne, const SignallingFacts& facts) {
  FollowedCall& c = x.s->call[callPlusOne - 1];
  const CallRecord& call = x.table->call[callPlusOne - 1];
  if ((c.codes & (1u << kFindingCallFailed)) || ResultOf(call) != kCallFailed) return;
  Finding* g = Raise(x, kFindingCallFailed, callPlusOne);
  if (!g) return;
  g->messageType = facts.messageType;
  g->sender = c.firstClearer;
  g->discriminator = call.discriminator;
  if (call.hasCause) {
    g->flags |= kFindingHasCause;
    g->a = call.causeValue;
  }
  if (facts.hasCause && facts.discriminator == kDiscriminatorQ931 && call.causeValue == facts.causeValue) {
    g->flags |= kFindingHasLocation;
    g->b = facts.causeLocation;
  }
  if (call.hasConnect) g->flags |= kFindingConnected;
}

// A SETUP or another message that took the place of an earlier call with the
// same call reference. Returns false when the message is not to be followed.
bool TakeOver(Context& x, uint32_t callPlusOne, uint32_t previousPlusOne, uint8_t type, uint8_t sender, bool ruled) {
  FollowedCall& c = x.s->call[callPlusOne - 1];
  FollowedCall& p = x.s->call[previousPlusOne - 1];
  if (type == kMessageSetup) {
    if (ruled && ActiveCall(p) && p.state != kStateUnknown) {
      Finding* g = Raise(x, kFindingUnexpectedMessage, callPlusOne);
      if (g) {
        g->messageType = type;
        g->sender = sender;
        g->a = p.state;
        g->b = kUnexpectedCallInUse;
      }
    }
    return true;
  }
  if (!p.ended && !p.stray) return true;
  c.stray = true;
  if (!ruled) return false;
  Finding* g = Raise(x, kFindingUnexpectedMessage, callPlusOne);
  if (g) {
    g->messageType = type;
    g->sender = sender;
    g->a = kStateNull;
    g->b = kUnexpectedAfterEnd;
  }
  return false;
}

// Call states by how far call establishment got, for the answers of several
// terminals to one SETUP: a later answer of a slower terminal does not take
// the call back.
uint32_t EstablishmentRank(uint8_t state) {
  switch (state) {
    case kStateCallPresent: return 1;
    case kStateOverlapReceiving: return 2;
    case 9: return 3;   // incoming call proceeding
    case 7: return 4;   // call received
    case kStateConnectRequest: return 5;
    default: return 0;
  }
}

void FollowCallMessage(Context& x, const TrackedItem& t) {
  const SignallingFacts& facts = t.facts;
  uint32_t callPlusOne = t.callPlusOne;
  bool isNew;
  FollowedCall& c = CallState(x, callPlusOne, &isNew);
  const CallRecord& call = x.table->call[callPlusOne - 1];
  uint8_t sender = SenderOf(x, call, facts);
  bool ruled = facts.discriminator == kDiscriminatorQ931;
  if (isNew) c.ruled = ruled;
  if (c.stray) return;
  uint8_t type = facts.messageType;
  if (sender == kNoRole || FromOtherTerminal(call, *x.item, type)) {
    // Neither the entry nor the call tells who sent it, or it is the affair
    // of a terminal that did not get the call: the rules that hold for both
    // directions alone.
    if (!ruled) return;
    CheckElementOrder(x, facts, callPlusOne, sender);
    CheckMandatory(x, facts, callPlusOne, nullptr, sender);
    return;
  }
  if (isNew && t.previousCallPlusOne && t.previousCallPlusOne != callPlusOne &&
      !TakeOver(x, callPlusOne, t.previousCallPlusOne, type, sender, ruled))
    return;
  // The SETUP sent again once T303 ran out (the call table keeps it in the
  // same call): the no-answer finding says so, and T303 runs once more.
  bool again = !isNew && type == kMessageSetup && c.setupSender == sender;
  if (again && c.timerFindingPlusOne && (c.codes & (1u << kFindingNoAnswer))) {
    Finding& g = x.s->finding[c.timerFindingPlusOne - 1];
    if (g.code == kFindingNoAnswer) g.flags |= kFindingResent;
  }
  ruled = ruled && c.ruled;
  CallRole adapter = x.f->settings.adapterRole;
  bool adapterSent = sender == adapter;
  // A SETUP of the network may have gone to several terminals (a broadcast
  // frame; a network-side trace of signalling messages cannot tell): until
  // one connects, each may answer, and one's RELEASE COMPLETE leaves the
  // call to the others (Q.931 5.2.1, 5.2.5).
  bool manyTerminals = c.setupSender == kRoleNetwork && !call.hasConnect && sender == kRoleUser &&
                       (call.broadcast || (x.s == &x.f->messages && adapter == kRoleNetwork));
  bool terminalAnswer = manyTerminals && IsFirstAnswer(type) && EstablishmentRank(c.state) != 0;
  bool terminalRefusal = manyTerminals && type == kMessageReleaseComplete;

  const MessageRule& rule = MessageRuleOf(type);
  bool allowed = true;
  if (ruled) {
    CheckElementOrder(x, facts, callPlusOne, sender);
    if (!again && !terminalAnswer && c.state != kStateUnknown &&
        !MessageAllowedInState(c.state, type, static_cast<CallRole>(sender))) {
      allowed = false;
      Finding* g = Raise(x, kFindingUnexpectedMessage, callPlusOne);
      if (g) {
        g->messageType = type;
        g->sender = sender;
        g->a = c.state;
        g->b = kUnexpectedInState;
      }
    }
    if (!call.independent) CheckMandatory(x, facts, callPlusOne, &c, sender);
    if ((type == kMessageStatus || IsClearing(type)) && facts.hasCause && IsProtocolErrorCause(facts.causeValue)) {
      Finding* g = Raise(x, kFindingPeerProtocolError, callPlusOne);
      if (g) {
        g->messageType = type;
        g->sender = sender;
        g->a = facts.causeValue;
        g->b = c.lastType[Other(sender)];
      }
    }
    if (type == kMessageStatus && facts.hasCallState) {
      bool agrees = c.state == kStateUnknown || ReportedStateAgrees(facts.callState, c.state);
      if (!agrees) {
        Finding* g = Raise(x, kFindingStateMismatch, callPlusOne);
        if (g) {
          g->messageType = type;
          g->sender = sender;
          g->a = facts.callState;
          g->b = c.state;
        }
      }
      // The adapter's own word counts from here on; the peer's where the
      // two disagree beyond the step of a clearing.
      if (adapterSent || !agrees || c.state == kStateUnknown) c.state = facts.callState;
      if (c.state == kStateNull) c.ended = true;
    }
  }

  RunTimers(x, callPlusOne, facts, sender, x.s == &x.f->frames && !call.broadcast);

  // RELEASE from both sides (clear collision): each takes the other's as
  // the answer, and the call is over (Q.931 5.3.5).
  bool collision = type == kMessageRelease && c.releaser != kNoRole && c.releaser != sender;
  if (terminalRefusal) {
    // That terminal's call is over; the network's goes on for the others.
    c.state = kStateNull;
    StopTimer(*x.s, c);
  } else if (allowed) {
    uint8_t next = collision ? kStateNull : StateAfter(rule, static_cast<CallRole>(sender), adapterSent);
    if (terminalAnswer && EstablishmentRank(next) < EstablishmentRank(c.state)) next = kStateKept;
    if (next != kStateKept) c.state = next;
  }
  if (type == kMessageSetup) {
    c.setupSender = sender;
    c.answered = false;
  } else if (c.setupSender != kNoRole && sender != c.setupSender && (IsFirstAnswer(type) || IsClearing(type))) {
    c.answered = true;
  }
  if (type == kMessageRelease && c.releaser == kNoRole) c.releaser = sender;
  if (IsClearing(type) && c.firstClearer == kNoRole) c.firstClearer = sender;
  if ((type == kMessageReleaseComplete && !terminalRefusal) || collision) {
    c.ended = true;
    StopTimer(*x.s, c);
  }
  if (IsClearing(type) && !call.independent) CheckCallFailed(x, callPlusOne, facts);
  c.lastType[sender] = type;
}

// RESTART and RESTART ACKNOWLEDGE (the global call reference): the calls of
// the controller, or of the channel indicated, are cleared. Each RESTART
// waits for its own RESTART ACKNOWLEDGE (same class and channel, from the
// other side); several may wait at once (Q.931 5.5). A RESTART sent again
// while it waits is the same restart.
void FollowRestart(Context& x, const SignallingFacts& facts, uint8_t sender) {
  FollowedLink* link = LinkOf(*x.s, x.item->controller);
  uint8_t restartClass = facts.hasRestartClass ? facts.restartClass : 0;
  uint8_t channel = restartClass == 0 && facts.channel.kind == kChannelB ? static_cast<uint8_t>(facts.channel.number) : 0;
  bool ack = facts.messageType == kMessageRestartAck;
  if (link) {
    for (uint32_t i = 0; i < link->restartCount; ++i) {
      PendingRestart& p = link->restart[i];
      if (p.restartClass != restartClass || p.channel != channel) continue;
      if (ack && p.sender != sender) {
        link->restart[i] = link->restart[--link->restartCount];
        return;
      }
      if (!ack && p.sender == sender) return;
    }
    if (!ack && link->restartCount < kRestartsPending) {
      PendingRestart& p = link->restart[link->restartCount++];
      p.restartClass = restartClass;
      p.channel = channel;
      p.sender = sender;
    }
  }
  Finding* g = Raise(x, kFindingRestart, 0);
  if (!g) return;
  g->messageType = facts.messageType;
  g->sender = sender;
  g->a = restartClass;
  g->b = channel;
  FollowerStream& s = *x.s;
  for (uint32_t i = 0; i < s.callsSeen; ++i) {
    FollowedCall& c = s.call[i];
    const CallRecord& call = x.table->call[i];
    if (call.controller != x.item->controller || !ActiveCall(c)) continue;
    if (g->a == 0 && (call.channel.kind != kChannelB || call.channel.number != facts.channel.number)) continue;
    if (g->cleared < kRestartCallsNamed) g->clearedCall[g->cleared] = i + 1;
    g->cleared += 1;
    c.state = kStateNull;
    c.ended = true;
    StopTimer(*x.s, c);
    if (link && link->activeCalls) link->activeCalls -= 1;
  }
  // A restart that finds no call takes nothing down: a note.
  if (g->cleared == 0) g->severity = kSeverityNote;
}

void FollowGlobalMessage(Context& x, const SignallingFacts& facts) {
  if (facts.discriminator != kDiscriminatorQ931) return;
  uint8_t sender = kNoRole;
  if (x.item->direction != kDirectionUnknown) {
    CallRole adapter = x.f->settings.adapterRole;
    sender = x.item->direction == kDirectionSent ? adapter : Other(adapter);
  }
  CheckElementOrder(x, facts, 0, sender);
  CheckMandatory(x, facts, 0, nullptr, sender);
  if (facts.messageType == kMessageRestart || facts.messageType == kMessageRestartAck)
    FollowRestart(x, facts, sender);
}

// The data link went down: link-down once while calls of the controller
// are active, until it is up again.
void RaiseLinkDown(Context& x, uint8_t sender, uint8_t kind) {
  FollowedLink* link = LinkOf(*x.s, x.item->controller);
  if (!link || !link->activeCalls) return;
  Finding* g = Raise(x, kFindingLinkDown, 0);
  if (g) {
    g->sender = sender;
    g->a = kind;
    g->cleared = link->activeCalls;
  }
}

DataLink* DataLinkOf(FollowerStream& s, uint32_t controller, uint32_t key) {
  uint32_t at = static_cast<uint32_t>(((static_cast<uint64_t>(controller) << 16 | key) * 0x9E3779B97F4A7C15ull) >> 40) &
                (kDataLinksFollowed - 1);
  for (uint32_t probe = 0; probe < kDataLinksFollowed; ++probe, at = (at + 1) & (kDataLinksFollowed - 1)) {
    DataLink& l = s.dataLink[at];
    if (l.key == key && l.controller == controller) return &l;
    if (l.key == 0) {
      l = DataLink{};
      l.key = key;
      l.controller = controller;
      return &l;
    }
  }
  return nullptr;  // more data links than followed
}

// A data link whose SABME went N200 times more without an answer, and
// whose T200 ran out after the last: it was never set up (Q.921 5.5.1.3).
// Raised at the controller's first entry after that.
void CheckLinkSetups(Context& x) {
  FollowerStream& s = *x.s;
  uint64_t now = x.item->captureNanoseconds;
  uint32_t kept = 0;
  for (uint32_t i = 0; i < s.failingCount; ++i) {
    DataLink& l = s.dataLink[s.failing[i]];
    if (l.failedAt == 0) continue;  // answered since
    if (l.controller != x.item->controller || now <= l.failedAt) {
      s.failing[kept++] = s.failing[i];
      continue;
    }
    l.failedAt = 0;
    if (l.setupFailedRaised) continue;
    l.setupFailedRaised = true;
    Finding* g = Raise(x, kFindingLinkSetupFailed, 0);
    if (g) {
      g->sender = l.sabmeSender;
      g->a = static_cast<uint8_t>((l.key - 1) & 0x7F);  // TEI
      g->cleared = l.sabmeCount;
      g->startStamp = l.sabmeStamp;
    }
  }
  s.failingCount = kept;
}

// I frames, SABME, UA, DISC and DM: the data link of the frame's SAPI and
// TEI. A link set up again after it was released (DISC, UA, SABME, UA) is
// no reset; one terminal's link is none of another's.
void FollowLink(Context& x) {
  ByteView frame = x.item->bytes;
  uint8_t address1, address2, control;
  if (!ReadU8(frame, 0, &address1) || !ReadU8(frame, 1, &address2) || !ReadU8(frame, 2, &control)) return;
  uint8_t tei = address2 >> 1;
  if (tei == 127) return;  // broadcast: no data link of its own
  DataLink* link = DataLinkOf(*x.s, x.item->controller, ((address1 >> 2) << 8 | tei) + 1u);
  if (!link) return;
  if ((control & 0x01) == 0) {  // an I frame: the link carries messages
    link->up = link->carried = true;
    link->downRaised = false;
    link->lastCommand = kLinkCommandNone;
    link->sabmeCount = 0;
    link->failedAt = 0;
    return;
  }
  if ((control & 0x03) != 0x03) return;
  uint8_t kind = control & static_cast<uint8_t>(~kLapdPollFinal);
  LapdSender lapd = LapdSenderOf(frame);
  uint8_t sender = lapd == kLapdSenderNetwork ? kRoleNetwork : kRoleUser;
  if (kind == kLapdUa) {
    if (link->lastCommand == kLapdSabme) {
      link->up = true;
      link->carried = false;
      link->setupSeen = true;
      link->downRaised = false;
    } else if (link->lastCommand == kLapdDisc) {
      link->up = false;
    }
    link->lastCommand = kLinkCommandNone;
    link->sabmeCount = 0;
    link->failedAt = 0;
    return;
  }
  if (kind == kLapdSabme) {
    if (link->up) {
      Finding* g = Raise(x, kFindingLinkReset, 0);
      if (g) g->sender = sender;
      link->up = false;
    }
    if (link->lastCommand != kLapdSabme || link->sabmeSender != sender) {
      link->sabmeSender = sender;
      link->sabmeCount = 0;
      link->sabmeStamp = x.item->timeStamp;
    }
    link->lastCommand = kLapdSabme;
    if (link->sabmeCount < 255) link->sabmeCount += 1;
    if (link->sabmeCount == kLapdN200 + 1 && x.s->failingCount < kLinksFailing) {
      link->failedAt =
          x.item->captureNanoseconds + static_cast<uint64_t>(kLapdT200Milliseconds) * kNanosecondsPerMillisecond;
      x.s->failing[x.s->failingCount++] = static_cast<uint16_t>(link - x.s->dataLink);
      if (link->failedAt < x.s->wakeAt) x.s->wakeAt = link->failedAt;
    }
    return;
  }
  if (kind == kLapdDisc) link->lastCommand = kLapdDisc;
  if (kind != kLapdDisc && kind != kLapdDm) return;
  if (kind == kLapdDm) {
    link->lastCommand = kLinkCommandNone;
    link->sabmeCount = 0;
    link->failedAt = 0;
  }
  // A link set up in the trace that carried no message holds no call.
  bool heldCalls = link->up && (link->carried || !link->setupSeen);
  bool unknown = !link->setupSeen && !link->carried;  // the trace starts with the link up
  if ((heldCalls || unknown) && !link->downRaised) {
    RaiseLinkDown(x, sender, kind);
    link->downRaised = true;
  }
  link->up = false;
}

// The adapter's own layer-2 indications: LL_ESTABLISH and LL_RELEASE.
void FollowLayer2Event(Context& x) {
  if (U8Or(x.item->entry, kEntryRecordType) != kRecordLayer2Indication) return;
  FollowedLink* link = LinkOf(*x.s, x.item->controller);
  if (!link) return;
  uint16_t primitive = U16LEOr(x.item->entry, kEntryWord1);
  if (primitive == kLayer2Establish) {
    link->downRaised = false;
  } else if (primitive == kLayer2Release && !link->downRaised) {
    RaiseLinkDown(x, x.f->settings.adapterRole, kLinkDownByEvent);
    if (link->activeCalls) link->downRaised = true;
  }
}

void FollowStream(ExpertFollower& f, FollowerStream& s, CallTable& table, const WalkedItem& item,
                  const TrackedItem& t) {
  Context x{&f, &s, &table, &item};
  if (item.kind == kWalkedFrame) FollowLink(x);
  if (!t.isMessage || !t.facts.complete) return;
  if (t.callPlusOne) {
    // The count of active calls of the controller's link follows the call
    // and the one it may have taken the place of.
    uint32_t calls[2] = {t.callPlusOne, t.previousCallPlusOne != t.callPlusOne ? t.previousCallPlusOne : 0};
    bool before[2];
    for (uint32_t k = 0; k < 2; ++k)
      before[k] = calls[k] && calls[k] - 1 < s.callsSeen && ActiveCall(s.call[calls[k] - 1]);
    uint32_t i = t.callPlusOne - 1;
    bool known = i < s.callsSeen && s.call[i].callOrdinal == table.call[i].ordinal;
    uint8_t stateBefore = known ? s.call[i].state : kStateUnknown;
    FollowCallMessage(x, t);
    if (i < s.callsSeen && (!known || s.call[i].state != stateBefore)) s.call[i].stateSince = item.captureNanoseconds;
    FollowedLink* link = LinkOf(s, item.controller);
    for (uint32_t k = 0; k < 2 && link; ++k) {
      bool after = calls[k] && calls[k] - 1 < s.callsSeen && ActiveCall(s.call[calls[k] - 1]);
      if (after && !before[k]) link->activeCalls += 1;
      if (before[k] && !after && link->activeCalls) link->activeCalls -= 1;
    }
  } else if (t.facts.callReference == 0 &&
             (t.facts.callReferenceLength == 1 || t.facts.callReferenceLength == 2)) {
    FollowGlobalMessage(x, t.facts);
  }
}

// A gap in the trace of the item's controller (the timers that ran out
// before it have expired): its open calls are seen in part from here on,
// and its link's state is no longer known.
void FollowTraceGap(Context& x) {
  FollowerStream& s = *x.s;
  FollowedLink* link = LinkOf(s, x.item->controller);
  for (uint32_t i = 0; i < s.callsSeen; ++i) {
    FollowedCall& c = s.call[i];
    if (x.table->call[i].controller != x.item->controller || c.ended || c.stray) continue;
    if (ActiveCall(c) && link && link->activeCalls) link->activeCalls -= 1;
    c.partial = true;
    c.state = kStateUnknown;
    c.answered = true;
    StopTimer(*x.s, c);
  }
  if (link) link->downRaised = false;
  for (DataLink& l : s.dataLink) {
    if (l.key == 0 || l.controller != x.item->controller) continue;
    uint32_t key = l.key;
    l = DataLink{};  // its state before the gap is no longer known
    l.key = key;
    l.controller = x.item->controller;
  }
}

// Runs out the timers and fails the data links due by the item, and sets
// when to look again: at the earliest timer, or at every entry while a
// timer of another controller or a data link waits for its controller.
void Wake(Context& x) {
  FollowerStream& s = *x.s;
  ExpireTimers(x);
  CheckLinkSetups(x);
  s.wakeAt = s.timers.count ? s.timers.entry[0].deadline : kNever;
  if (s.overdueCount || s.failingCount) s.wakeAt = 0;
}

TrackedItem tracked;  // large: kept out of the stack

}  // namespace

void FollowClock(ExpertFollower& f, uint32_t controller, uint64_t captureNanoseconds, uint32_t timeStamp) {
  WalkedItem item;
  item.kind = kWalkedEntry;
  item.controller = controller;
  item.captureNanoseconds = captureNanoseconds;
  item.timeStamp = timeStamp;
  Context m{&f, &f.messages, &f.tracking->messages, &item};
  Context d{&f, &f.frames, &f.tracking->frames, &item};
  if (captureNanoseconds > f.messages.wakeAt) Wake(m);
  if (captureNanoseconds > f.frames.wakeAt) Wake(d);
}

bool FollowedCallInProgress(const FollowedCall& c) { return ActiveCall(c); }

uint32_t TimerMilliseconds(const ExpertSettings& settings, CallTimer timer, CallRole runner) {
  const TimerRule& rule = TimerRuleOf(timer);
  uint32_t value = runner == kRoleUser ? rule.userMilliseconds : rule.networkMilliseconds;
  if (value && settings.timerMilliseconds[timer]) value = settings.timerMilliseconds[timer];
  return value;
}

void ResetExpertFollower(ExpertFollower& f, CallTracking& tracking, const ExpertSettings& settings) {
  f.tracking = &tracking;
  f.settings = settings;
  FollowerStream* streams[] = {&f.messages, &f.frames};
  for (FollowerStream* s : streams) {
    s->callsSeen = 0;
    s->findingCount = 0;
    s->findingsDropped = 0;
    s->findingsForgotten = 0;
    s->full = nullptr;
    s->fullContext = nullptr;
    ClearTimerQueue(s->timers);
    s->wakeAt = kNever;
    s->overdueCount = 0;
    s->failingCount = 0;
    for (DataLink& l : s->dataLink) l = DataLink{};
    for (FollowedLink& l : s->link) l = FollowedLink{};
  }
}

void FollowWalkedItem(ExpertFollower& f, const WalkedItem& item) {
  TrackWalkedItemFully(*f.tracking, item, &tracked);
  f.lastCallPlusOne = tracked.callPlusOne;
  Context m{&f, &f.messages, &f.tracking->messages, &item};
  Context d{&f, &f.frames, &f.tracking->frames, &item};
  // Most entries find no timer run out and no data link failing.
  if (item.captureNanoseconds > f.messages.wakeAt) Wake(m);
  if (item.captureNanoseconds > f.frames.wakeAt) Wake(d);
  if (item.kind == kWalkedMessage) {
    FollowStream(f, f.messages, f.tracking->messages, item, tracked);
  } else if (item.kind == kWalkedFrame) {
    FollowStream(f, f.frames, f.tracking->frames, item, tracked);
    FollowLink(m);  // the link goes with the messages' calls too
  } else if (CaptureNoteIsGap(item.captureNote)) {
    FollowTraceGap(m);
    FollowTraceGap(d);
  } else {
    FollowLayer2Event(m);
    FollowLayer2Event(d);
  }
}

void ForgetFindings(FollowerStream& s, uint32_t upto) {
  if (upto > s.findingCount) upto = s.findingCount;
  if (upto == 0) return;
  auto moved = [upto](uint32_t plusOne) { return plusOne > upto ? plusOne - upto : 0; };
  // Every call's links (a call may hold one to a finding of the call it took
  // the place of): callers forget many findings at once, so this stays cheap.
  for (uint32_t i = 0; i < s.callsSeen; ++i) {
    FollowedCall& c = s.call[i];
    c.firstFindingPlusOne = moved(c.firstFindingPlusOne);
    c.lastFindingPlusOne = moved(c.lastFindingPlusOne);
    c.timerFindingPlusOne = moved(c.timerFindingPlusOne);
  }
  for (uint32_t k = upto; k < s.findingCount; ++k) {
    Finding& g = s.finding[k - upto];
    g = s.finding[k];
    g.nextOfCallPlusOne = moved(g.nextOfCallPlusOne);
  }
  s.findingCount -= upto;
  s.findingsForgotten += upto;
}

uint32_t LastFollowedCall(const ExpertFollower& f) { return f.lastCallPlusOne; }

FollowerStream& FollowedStream(ExpertFollower& f) { return CallsFromFrames(*f.tracking) ? f.frames : f.messages; }
