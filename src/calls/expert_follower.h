// The call follower (vorn-decode --expert, --ladder, --report, the call
// state of -V; vorn --expert live): follows every call of a walked trace
// through the Q.931 call states, runs the protocol timers on the trace's own
// clock and checks each message against the rules of q931/call_rules.h,
// keeping what it finds. One follower per table of calls (signalling
// messages, D-channel frames), in fixed tables: nothing is allocated per
// entry.
#pragma once

#include <cstdint>

#include "calls/call_tracking.h"
#include "q931/call_rules.h"
#include "calls/timer_queue.h"

enum FindingCode : uint8_t {
  kFindingNoAnswer,
  kFindingOverlapStalled,
  kFindingProceedingStalled,
  kFindingNoConnectAck,
  kFindingDisconnectStalled,
  kFindingReleaseStalled,
  kFindingMissingElement,
  kFindingElementOrder,
  kFindingUnexpectedMessage,
  kFindingPeerProtocolError,
  kFindingStateMismatch,
  kFindingRestart,
  kFindingLinkDown,
  kFindingLinkReset,
  kFindingCallFailed,
  kFindingLinkSetupFailed,
  kFindingCodes
};

enum FindingSeverity : uint8_t { kSeverityError, kSeverityWarn, kSeverityNote };

// The row of each code (its name, severity and text) is in finding_text.h.

// Why a message was unexpected.
enum UnexpectedReason : uint8_t { kUnexpectedInState, kUnexpectedCallInUse, kUnexpectedAfterEnd };

// Finding flags.
constexpr uint8_t kFindingResent = 0x01;     // no-answer: SETUP sent again; release-stalled: RELEASE sent again
constexpr uint8_t kFindingRepeated = 0x02;   // ie-order: an element repeated (else out of order)
constexpr uint8_t kFindingHasCause = 0x04;   // call-failed
constexpr uint8_t kFindingConnected = 0x08;  // call-failed
constexpr uint8_t kFindingHasLocation = 0x10;

constexpr uint32_t kRestartCallsNamed = 4;
// link-down: Finding.a holds the frame (DISC 0x43, DM 0x0F) or this for the adapter's LL_RELEASE.
constexpr uint8_t kLinkDownByEvent = 0x03;
// Q.921: SABME sent again at most N200 times, T200 apart.
constexpr uint32_t kLapdN200 = 3;
constexpr uint32_t kLapdT200Milliseconds = 1000;

// One finding; its text is composed when it is printed.
struct Finding {
  uint8_t code = 0;
  uint8_t messageType = 0;  // the message it is raised at, or that started the timer
  uint8_t sender = 0;       // CallRole of that message's sender
  uint8_t flags = 0;
  uint8_t discriminator = 0;
  uint8_t a = 0;  // per code: element, state reported, cause, timer, restart class, frame
  uint8_t b = 0;  // per code: reason, state followed, message answered, location, channel
  uint8_t severity = 0;  // FindingSeverity: the code's, or lower where the finding tells of less
  uint32_t ordinal = 0;       // --ladder: the messages of its call up to where it is raised
  uint32_t nextOfCallPlusOne = 0;  // the call's next finding
  uint32_t controller = 0;
  uint32_t timeStamp = 0;     // of the entry it is raised at (the line prefix)
  uint32_t startStamp = 0;    // timers: the time stamp of the message that started it
  uint32_t callPlusOne = 0;   // in the follower's table of calls; 0: none
  uint64_t callOrdinal = 0;   // that call's CallRecord::ordinal (its slot may later hold another call)
  uint64_t captured = 0;      // capture time of the entry
  uint64_t entryNumber = 0;   // the entry's position in the input (WalkedItem)
  const char* file = nullptr; // the capture file it is in
  uint32_t cleared = 0;       // restart: calls cleared; link-down: calls active
  uint32_t clearedCall[kRestartCallsNamed] = {};  // restart: the first of them (number + 1)
};

constexpr uint32_t kFindingsMax = 65536;
constexpr uint32_t kLinksFollowed = 64;
constexpr uint8_t kNoTimer = 0xFF;
constexpr uint8_t kNoRole = 0xFF;

// The follower's state of one call, set when the call is first seen (every
// default is zero, so that the tables stay out of the program file).
struct FollowedCall {
  uint8_t state = 0;
  uint8_t timer = 0;
  uint8_t timerMessage = 0;        // the message that started the timer
  uint8_t timerRunner = 0;         // the role that runs it
  uint8_t setupSender = 0;
  uint8_t firstClearer = 0;
  uint8_t releaser = 0;
  uint8_t lastType[2] = {};        // the last message from the user and from the network
  bool ruled = false;              // Q.931: the state and element rules apply
  bool answered = false;           // the SETUP had its first answer
  bool ended = false;
  bool stray = false;              // a message for a call already over
  bool partial = false;            // open across a gap in the trace: seen in part
  uint32_t controller = 0;         // the call's, kept here for the timer list
  uint32_t codes = 0;              // bit per finding code raised for the call
  uint32_t timerStart = 0;         // time stamp of the message that started the timer
  uint64_t deadline = 0;           // capture time of its expiry
  uint32_t timerFindingPlusOne = 0;  // the last timer finding (its text may still change)
  uint32_t firstFindingPlusOne = 0;  // the call's findings, in order, linked by nextOfCallPlusOne
  uint32_t lastFindingPlusOne = 0;
  uint64_t callOrdinal = 0;          // the call of the table's slot it follows (CallRecord::ordinal)
  uint64_t stateSince = 0;           // capture time of the message that brought it into its state
};

constexpr uint32_t kRestartsPending = 8;

struct PendingRestart {
  uint8_t restartClass = 0;
  uint8_t channel = 0;  // B channel of a class-0 RESTART; 0: none named
  uint8_t sender = 0;
};

// What the follower keeps per controller.
struct FollowedLink {
  uint32_t controller = 0;
  bool used = false;
  bool downRaised = false;  // link-down raised for the adapter's LL_RELEASE, until LL_ESTABLISH
  uint32_t activeCalls = 0;  // calls of the controller not cleared (ActiveCall), kept as they change
  uint32_t restartCount = 0;  // RESTARTs waiting for their RESTART ACKNOWLEDGE
  PendingRestart restart[kRestartsPending];
};

// One LAPD data link: controller, SAPI and TEI. Each terminal has its own.
constexpr uint32_t kDataLinksFollowed = 256;
constexpr uint32_t kLinksFailing = 8;
constexpr uint32_t kTimersOverdue = 64;
constexpr uint8_t kLinkCommandNone = 0;

struct DataLink {
  uint32_t key = 0;  // SAPI << 8 | TEI, + 1 (0: the slot is free)
  uint32_t controller = 0;
  bool up = false;          // set up (UA to SABME) or carrying I frames
  bool carried = false;     // carried I frames since it was last set up
  bool setupSeen = false;   // its setting up is in the trace
  bool downRaised = false;  // link-down raised, until it is up again
  bool setupFailedRaised = false;
  uint8_t lastCommand = kLinkCommandNone;  // SABME or DISC waiting for its answer
  uint8_t sabmeSender = 0;
  uint8_t sabmeCount = 0;   // SABMEs from sabmeSender since the last answer
  uint32_t sabmeStamp = 0;  // time stamp of the first of them
  uint64_t failedAt = 0;    // capture time at which the last SABME's T200 runs out (0: none)
};

struct FollowerStream;
// Told when the table of findings is full, before a finding is raised: it
// may write findings out and forget them (ForgetFindings) to make room.
using FindingsFull = void (*)(FollowerStream& s, void* context);

struct FollowerStream {
  // The capture time after which an entry may find a timer run out or a
  // data link failed (timers and failing below); checked first for every entry.
  uint64_t wakeAt = 0;
  uint32_t callsSeen = 0;  // calls of the table given a state so far
  FollowedCall call[kCallsMax];
  uint32_t findingCount = 0;
  uint64_t findingsDropped = 0;  // raised with no room left: not kept
  uint64_t findingsForgotten = 0;  // written out and let go (ForgetFindings)
  FindingsFull full = nullptr;
  void* fullContext = nullptr;
  Finding finding[kFindingsMax];
  TimerQueue timers;
  // Timers of another controller found expired at an entry: each expires at
  // its own controller's next entry.
  uint32_t overdueCount = 0;
  TimerEntry overdue[kTimersOverdue];
  FollowedLink link[kLinksFollowed];
  DataLink dataLink[kDataLinksFollowed];
  uint32_t failingCount = 0;  // data links whose last SABME may be the last (failedAt set)
  uint16_t failing[kLinksFailing] = {};
};

struct ExpertSettings {
  CallRole adapterRole = kRoleUser;  // --side
  uint32_t timerMilliseconds[kTimers] = {};  // --timer NAME=SECONDS; 0: the default
};

struct ExpertFollower {
  CallTracking* tracking = nullptr;
  ExpertSettings settings;
  FollowerStream messages;
  FollowerStream frames;
  uint32_t lastCallPlusOne = 0;
};

extern ExpertFollower expertFollower;  // large: kept out of the stack

void ResetExpertFollower(ExpertFollower& f, CallTracking& tracking, const ExpertSettings& settings);

// Tracks the item in f.tracking and follows it. A note of the capture that
// leaves a gap in the trace (CaptureNoteIsGap) makes every call of its
// controller that is open then seen in part: its state and timer are no
// longer known, and no finding depends on a message the gap may hold (the
// first answer or first clearing, an active call at a link's release, the
// link's own state).
void FollowWalkedItem(ExpertFollower& f, const WalkedItem& item);

// The call (number + 1 in its table; 0: none) of the item followed last.
uint32_t LastFollowedCall(const ExpertFollower& f);

// The clock of the controller went on to captureNanoseconds (timeStamp on
// the adapter's clock) without an entry: the timers and data links due by
// then run out as an entry at that time would find them (a live trace
// whose line is silent).
void FollowClock(ExpertFollower& f, uint32_t controller, uint64_t captureNanoseconds, uint32_t timeStamp);

// Whether the call is in progress: not cleared, not over, seen whole.
bool FollowedCallInProgress(const FollowedCall& c);

// Lets go of the findings [0, upto) of the stream (written out by the
// caller): the others move to the front, their calls' links kept. It goes
// through every call followed: let go of many findings at once.
void ForgetFindings(FollowerStream& s, uint32_t upto);

// The stream that goes with the table CallsOf(tracking) stands for.
FollowerStream& FollowedStream(ExpertFollower& f);

// The timer's value for the side that runs it, with --timer applied.
uint32_t TimerMilliseconds(const ExpertSettings& settings, CallTimer timer, CallRole runner);
