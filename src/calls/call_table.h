// The calls of a trace, tracked per controller and call reference as Q.931
// defines them: the call reference value together with the side that chose
// it (the flag is 0 in messages from that side), so that the same value used
// by both sides names two calls.
#pragma once

#include <cstdint>

#include "capture/trace_items.h"
#include "decode/signalling_facts.h"

constexpr uint32_t kCallsMax = 65536;
constexpr uint32_t kCallIndexSlots = 4 * kCallsMax;  // a power of two, more than the keys of all calls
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
};

// One slot of the index from a call's key (controller, call reference and
// its length, origin) to the latest call with that key.
struct CallIndexSlot {
  uint64_t key = 0;
  uint32_t callPlusOne = 0;  // 0: the slot is free
};

struct CallTable {
  uint32_t count = 0;
  uint64_t dropped = 0;  // calls beyond kCallsMax
  CallRecord call[kCallsMax];
  CallIndexSlot index[kCallIndexSlots];
};

void ResetCallTable(CallTable& table);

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
