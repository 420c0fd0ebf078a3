// The calls of a trace, tracked per controller and call reference as Q.931
// defines them: the call reference value together with the side that chose
// it (the flag is 0 in messages from that side), so that the same value used
// by both sides names two calls.
#pragma once

#include <cstdint>

#include "capture/trace_items.h"
#include "decode/signalling_facts.h"

// The calls held at once. A call whose clearing is complete (RELEASE
// COMPLETE seen) keeps its slot until a newer call needs one: the ended call
// that began first then leaves the table, so that a trace of any number of
// calls is followed whole as long as no more than kCallsMax are open at the
// same time.
constexpr uint32_t kCallsMax = 65536;
constexpr uint32_t kCallIndexSlots = 4 * kCallsMax;  // a power of two, more than the keys of the calls held
constexpr uint32_t kCallIndexLoadMax = 3 * kCallsMax;  // keys kept before those of no call held are let go
constexpr uint32_t kCallOperationsMax = 6;

enum CallOrigin : uint8_t { kOriginLocal, kOriginRemote, kOriginUnknown };  // outgoing, incoming, not known

struct CallRecord {
  uint32_t controller = 0;
  uint16_t callReference = 0;
  uint8_t callReferenceLength = 0;
  // Set by the call's first message. Every default here is zero, so that the
  // tables stay out of the program file (zero-filled memory at start).
  CallOrigin origin = kOriginLocal;
  uint8_t discriminator = 0;
  bool hasSetup = false;
  bool hasConnect = false;
  bool hasRelease = false;  // a DISCONNECT, RELEASE or RELEASE COMPLETE was seen
  bool ended = false;       // RELEASE COMPLETE was seen
  bool pastSetup = false;   // a message other than the call's SETUP was seen
  uint8_t setupCount = 0;   // SETUPs of the call: 2 when it was sent again after T303
  bool broadcast = false;   // its SETUP went to every terminal (a UI frame to TEI 127)
  uint8_t answerTeiPlusOne = 0;  // broadcast: the TEI + 1 of the terminal whose CONNECT was seen
  bool independent = false; // a Q.932 call-independent signalling connection (REGISTER first)
  uint32_t setupTime = 0;   // entry time stamps in milliseconds
  uint32_t connectTime = 0;
  uint32_t releaseTime = 0;
  uint64_t setupCaptured = 0;  // the same as capture times (nanoseconds since 1970)
  uint64_t connectCaptured = 0;
  uint64_t releaseCaptured = 0;
  ChannelField channel;
  NumberFact calling;
  NumberFact called;
  bool hasCause = false;
  uint8_t causeValue = 0;
  uint8_t operationCount = 0;
  bool operationsDropped = false;
  OperationCode operation[kCallOperationsMax] = {};
  uint32_t occurrence = 0;  // calls with the same key before this one
  const char* file = nullptr;  // the capture file of its first message
  uint64_t ordinal = 0;     // calls of the table opened before this one: the call's number for good
};

// One slot of the index from a call's key (controller, call reference and
// its length, origin) to the latest call with that key.
struct CallIndexSlot {
  uint64_t key = 0;
  uint32_t callPlusOne = 0;  // 0: no call held has the key
  uint32_t occurrences = 0;  // calls opened with the key so far
  bool used = false;
  bool dropped = false;      // the key's latest call found no slot
};

// Told of a call before its slot is given to a newer one: the call as it
// ended (slot: its number in the table until then).
using CallLeaving = void (*)(const CallRecord& call, uint32_t slot, void* context);

struct CallTable {
  uint32_t count = 0;     // slots in use: the calls held are call[0, count)
  uint64_t opened = 0;    // calls opened so far (the next call's ordinal)
  uint64_t dropped = 0;   // calls not followed: kCallsMax others were open
  uint64_t left = 0;      // calls that left their slot to a newer one
  CallLeaving leaving = nullptr;
  void* leavingContext = nullptr;
  bool holdAll = false;   // no call leaves: calls past kCallsMax are not followed
  uint32_t indexUsed = 0;
  uint32_t endedCount = 0;  // the ended calls held, by ordinal (a heap of slots)
  uint32_t ended[kCallsMax] = {};
  CallRecord call[kCallsMax];
  CallIndexSlot index[kCallIndexSlots];
};

void ResetCallTable(CallTable& table);

// The slots of the calls held in the order the calls began (count of them
// into order[]): slot order while no call has left.
uint32_t CallsInOrder(const CallTable& table, uint32_t* order);

// Adds the facts of one signalling message to its call. Messages with the
// global or the dummy call reference belong to no call. Returns the call's
// number + 1, 0 for none.
uint32_t TrackMessage(CallTable& table, const WalkedItem& item, const SignallingFacts& facts);

// The call that the message would belong to before it is tracked (number
// + 1, 0 for none): what a SETUP or a message after RELEASE COMPLETE takes
// the place of.
uint32_t CurrentCallOf(CallTable& table, const WalkedItem& item, const SignallingFacts& facts);

// The key of a call and the number of calls with the same key before it: a
// call of one table and its counterpart in another table built from the same
// messages (the frames that carried them) share both.
uint64_t CallKey(const CallRecord& call);

// The TEI + 1 of a D-channel frame's data link; 0 for a message entry.
uint8_t FrameTeiPlusOne(const WalkedItem& item);

// Whether a message of a broadcast call belongs to a terminal other than
// the one that answered it (the others are released with cause 26), or is
// the clearing of one terminal before any answered: such a message does not
// end the call (Q.931 5.2.5).
bool FromOtherTerminal(const CallRecord& call, const WalkedItem& item, uint8_t type);

enum CallResult { kCallOk, kCallFailed, kCallOpen };

// Failed: released with a cause other than normal clearing, or released
// without having been connected (a call-independent signalling connection
// has nothing to connect). Open: not released by the end of the trace.
CallResult ResultOf(const CallRecord& call);

// The calls a call mode shows, by their result (the ladder, the summary and
// the report count them alike).
struct CallCounts {
  uint64_t shown = 0;
  uint64_t failed = 0;
  uint64_t open = 0;
};

// Counts the call as shown, by ResultOf; returns the result.
CallResult CountCall(CallCounts& counts, const CallRecord& call);
