/*
 * Decodes the management elements of an indication buffer into call facts and card data, and
 * writes the card lines. ParseListing steps through the buffer with ReadElement and sorts each
 * path with ChannelPathRest: channel variables go into the caller's CallInfo and ListingFacts,
 * card variables into the row's session. The call facts thus last for one listing, while the card
 * data stays in the session, from which ComposeCardInfo can write it again later.
 */
#include "management/listing.h"

#include <cstring>

#include "common/trace_settings.h"
#include "management/adapter_session.h"
#include "management/trace_operations.h"

namespace {

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Count byte, then that many characters; the count is lowered to 48 and to
// what the value holds.
uint8_t CopyAddress(const ElementView& e, char* digits) {
  // A count byte of 60 in a value of 13 bytes is lowered to 48 and then to the 12 characters
  // present. No terminating 0 is added, so readers need the returned length.
  uint32_t count = U8Or(e.value, 0);
  if (count > kAddressDigits) count = kAddressDigits;
  return static_cast<uint8_t>(CopyBytes(e.value, 1, digits, count));
}

// Flags are only raised here, so one set by an earlier element survives later ones, while reasons
// and addresses take the last value seen. An empty value reads as 0, which for the two Event
// variables counts as ended.
void ChannelVariable(const ElementView& e, const char* name, uint32_t channel, CallInfo* call,
                     ListingFacts* facts) {
  if (StartsWith(name, "FAX\\")) {
    const char* part = name + 4;
    if (std::strcmp(part, "Event") == 0) {
      uint8_t v = static_cast<uint8_t>(ElementValue(e));
      if (v == 0 || v == 3) facts->faxEnded = true;
    } else if (std::strcmp(part, "Disc Reason") == 0) {
      facts->faxReason = static_cast<uint8_t>(ElementValue(e));
    }
  } else if (StartsWith(name, "Modem\\")) {
    const char* part = name + 6;
    if (std::strcmp(part, "Event") == 0) {
      uint8_t v = static_cast<uint8_t>(ElementValue(e));
      if (v == 0 || v == 3) facts->modemEnded = true;
      if (v == 1) facts->modemConnected = true;
    } else if (std::strcmp(part, "Disc Reason") == 0) {
      facts->modemReason = static_cast<uint8_t>(ElementValue(e));
    } else if (std::strcmp(part, "Norm") == 0) {
      facts->modemNorm = static_cast<uint8_t>(ElementValue(e));
    } else if (std::strcmp(part, "Options") == 0) {
      facts->modemOptions = static_cast<uint16_t>(ElementValue(e));
    }
  } else if (std::strcmp(name, "Line") == 0) {
    // The channel is filled in from this variable alone; without it the channel stays 0, which the
    // selective trace tests treat as no channel.
    call->lineState = LineStateCode(e);
    call->channel = static_cast<uint8_t>(channel);
    facts->lineSeen = true;
  } else if (std::strcmp(name, "Local Address") == 0) {
    call->localLength = CopyAddress(e, call->localDigits);
  } else if (std::strcmp(name, "Remote Address") == 0) {
    call->remoteLength = CopyAddress(e, call->remoteDigits);
  }
}

void InfoVariable(const ElementView& e, const char* name, AdapterSession& s, ListingFacts* facts) {
  if (std::strcmp(name, "CardType") == 0) {
    s.cardType = static_cast<uint16_t>(ElementValue(e));
    // cardKnown outlasts the listing and lets CheckSegmentSize repeat the card lines in a new
    // segment; cardSeen has them printed for this listing.
    s.cardKnown = true;
    facts->cardSeen = true;
  } else if (std::strcmp(name, "SerialNumber") == 0) {
    s.serialNumber = static_cast<int32_t>(ElementValue(e));
  } else if (std::strcmp(name, "ProtocolBuild") == 0) {
    ElementText(e, s.protocolBuild, kCardTextSize);
  } else if (std::strcmp(name, "DSPCodeBuild") == 0) {
    ElementText(e, s.dspCodeBuild, kCardTextSize);
  }
}

}  // namespace

bool ReadElement(ByteView buffer, uint32_t offset, ElementView* element) {
  uint8_t type, length;
  if (!ReadU8(buffer, offset, &type) || type != kElementType) return false;
  // The element must lie wholly in the buffer before its fields are used. The sub-view then keeps
  // an oversized path or value length from reaching into the following element.
  if (!ReadU8(buffer, offset + 1, &length) || !ViewHas(buffer, offset, 2u + length)) return false;
  ByteView whole = SubView(buffer, offset, 2u + length);
  uint32_t valueLength = U8Or(whole, 6), pathLength = U8Or(whole, 7);
  element->path = SubView(whole, kElementPathOffset, pathLength);
  element->value = SubView(whole, kElementPathOffset + pathLength, valueLength);
  element->next = offset + 2u + length;
  return true;
}

// The bytes 0x34 0x12 give 0x1234; an empty value gives 0.
uint32_t ElementValue(const ElementView& element) {
  uint32_t value = 0;
  uint32_t n = element.value.size < 4 ? element.value.size : 4;
  for (uint32_t i = 0; i < n; ++i) value |= static_cast<uint32_t>(element.value.data[i]) << (8 * i);
  return value;
}

void ElementText(const ElementView& element, char* destination, uint32_t size) {
  // With size 0 there is no room for the terminator, and size - 1 would wrap to a huge limit.
  if (size == 0) return;
  uint32_t n = TextLengthAt(element.value, 0, size - 1);
  CopyBytes(element.value, 0, destination, n);
  destination[n] = 0;
}

uint8_t LineStateCode(const ElementView& element) {
  char text[kCardTextSize];
  ElementText(element, text, sizeof text);
  if (std::strcmp(text, "Idle") == 0) return kLineIdle;
  if (std::strcmp(text, "Connected-In") == 0) return kLineConnectedIn;
  if (std::strcmp(text, "Connected-Out") == 0) return kLineConnectedOut;
  return kLineOther;
}

PathText ElementPath(const ElementView& element) {
  PathText p;
  uint32_t n = CopyBytes(element.path, 0, p.text, sizeof p.text - 1);
  p.text[n] = 0;
  return p;
}

const char* ChannelPathRest(uint32_t row, const char* path, uint32_t* channel) {
  char prefix[16] = "State\\";
  std::strcat(prefix, channelPrefix(row));
  size_t prefixLength = std::strlen(prefix);
  // The digit test tells channel directories from other names with the same start: with a prefix
  // "B", "State\B2\Line" sets 2 and returns "\Line", while "State\B Event" gives nullptr and
  // leaves *channel alone.
  if (!StartsWith(path, prefix) || !IsDigit(path[prefixLength])) return nullptr;
  const char* q = path + prefixLength;
  uint32_t n = 0;
  while (IsDigit(*q)) n = n * 10 + static_cast<uint32_t>(*q++ - '0');
  *channel = n;
  return q;
}

void ParseListing(uint32_t row, ByteView buffer, CallInfo* call, ListingFacts* facts) {
  std::memset(call, 0, sizeof *call);
  std::memset(facts, 0, sizeof *facts);
  AdapterSession& s = sessions[row];

  ElementView e;
  // Each step advances by at least 2 bytes, so the walk ends; it stops at the first place without
  // a whole element and keeps the facts found so far.
  for (uint32_t offset = 8; ReadElement(buffer, offset, &e); offset = e.next) {
    PathText path = ElementPath(e);
    const char* p = path.text;
    uint32_t channel = 0;
    if (const char* q = ChannelPathRest(row, p, &channel)) {
      if (*q == '\\') ++q;
      ChannelVariable(e, q, channel, call, facts);
    } else if (StartsWith(p, "Info\\")) {
      InfoVariable(e, p + 5, s, facts);
    }
  }
}

// Only composes; the caller flushes, so CheckSegmentSize can gather the cards of several rows
// first. A build text that is still empty gets no line.
void ComposeCardInfo(TextOut& out, uint32_t row, uint32_t number, const char* tagFormat) {
  const AdapterSession& s = sessions[row];
  int controller = static_cast<int>(number);
  TextPrintf(out, tagFormat, controller);
  TextPrintf(out, " 0:0000:000 - Card Type: %d #%ld\n", static_cast<int>(s.cardType),
             static_cast<long>(s.serialNumber));
  if (s.protocolBuild[0]) {
    TextPrintf(out, tagFormat, controller);
    TextPrintf(out, " 0:0000:000 - Protocol Build: %s\n", s.protocolBuild);
  }
  if (s.dspCodeBuild[0]) {
    TextPrintf(out, tagFormat, controller);
    TextPrintf(out, " 0:0000:000 - DSP Code Build: %s\n", s.dspCodeBuild);
  }
}

// Uses the shared trace text, so InfoIndication holds the history lock around this call.
void PrintCardInfo(uint32_t row, uint32_t number) {
  ComposeCardInfo(TraceText(), row, number, ControllerTagFormat());
  TraceTextFlush();
}
