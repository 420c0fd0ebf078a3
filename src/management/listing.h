// Management variable listings: the elements of MAN_INFO_IND and
// MAN_EVENT_IND, the call facts of a channel listing, the card information.
#pragma once

#include <cstdint>

#include "common/byte_view.h"
#include "common/text_out.h"

constexpr uint32_t kAddressDigits = 48;

// The call facts of one listing of a channel (100 bytes).
struct CallInfo {
  uint8_t lineState;  // 0 Idle, 1 Connected-In, 2 Connected-Out, 3 other
  uint8_t channel;    // from the path of the "Line" variable
  uint8_t localLength;
  char localDigits[kAddressDigits];
  uint8_t remoteLength;
  char remoteDigits[kAddressDigits];
};

struct ListingFacts {
  bool cardSeen;
  bool lineSeen;
  bool faxEnded;
  uint8_t faxReason;
  bool modemEnded;
  bool modemConnected;
  uint8_t modemReason;
  uint8_t modemNorm;
  uint16_t modemOptions;
};

enum LineState : uint8_t { kLineIdle = 0, kLineConnectedIn = 1, kLineConnectedOut = 2, kLineOther = 3 };

// One ManagementElement as found in an indication. Path and value are cut to
// the element's own extent and to the buffer.
struct ElementView {
  ByteView path;
  ByteView value;
  uint32_t next;  // offset of the element after this one
};

// Reads the element at offset. False when the byte there is not 0x7F or the
// element's length byte reaches past the end of the buffer.
bool ReadElement(ByteView buffer, uint32_t offset, ElementView* element);

// The value bytes little-endian; only the first four count.
uint32_t ElementValue(const ElementView& element);
// The value's characters up to the first 0 byte or the end of the value, at
// most size - 1 of them, and a terminating 0.
void ElementText(const ElementView& element, char* destination, uint32_t size);
// 0 "Idle", 1 "Connected-In", 2 "Connected-Out", 3 any other text.
uint8_t LineStateCode(const ElementView& element);

// The path as zero-terminated text (at most 255 characters).
struct PathText {
  char text[256];
};
PathText ElementPath(const ElementView& element);

// For a path "State\<prefix><n>..." of one of the row's channel directories:
// sets *channel to n and returns what follows the digits; nullptr for any
// other path.
const char* ChannelPathRest(uint32_t row, const char* path, uint32_t* channel);

// Walks the listing in an indication buffer and collects its facts; card
// information goes into the row's session.
void ParseListing(uint32_t row, ByteView buffer, CallInfo* call, ListingFacts* facts);

// The card lines of the row with the given controller number, in the tag of
// the moment, on the TraceStream.
void PrintCardInfo(uint32_t row, uint32_t number);
// The same lines composed with the given tag format ("[Ctrl %d]" or "[C:%d]").
void ComposeCardInfo(TextOut& out, uint32_t row, uint32_t number, const char* tagFormat);
