#include "decode/signalling_facts.h"

#include "common/text_out.h"
#include "facility/ber_element.h"
#include "facility/operation_value.h"
#include "facility/rose_codes.h"
#include "q931/cause_texts.h"
#include "q931/element_walk.h"

namespace {


// The operation-value reader writes the lines it would print; here they are
// not wanted, so they go to a buffer without a file that is emptied each time.
TextOut discardedText;

void ReadCause(uint8_t discriminator, ByteView contents, SignallingFacts* facts) {
  if (discriminator == kDiscriminator1tr6) {
    facts->hasCause = true;
    facts->causeValue = U8Or(contents, 0, 0) & 0x7F;
    return;
  }
  // The value follows the octet that ends the location group (bit 7 set).
  for (uint32_t i = 0; i < contents.size; ++i) {
    if (!(U8Or(contents, i) & 0x80)) continue;
    uint8_t value;
    if (ReadU8(contents, i + 1, &value)) {
      facts->hasCause = true;
      facts->causeValue = value & 0x7F;
    }
    return;
  }
}

void ReadNumber(ByteView contents, NumberFact* number) {
  uint32_t leading = contents.size;  // without an octet that has bit 7 set there are no digits
  for (uint32_t i = 0; i < contents.size; ++i) {
    if (U8Or(contents, i) & 0x80) {
      leading = i + 1;
      break;
    }
  }
  ByteView digits = SubView(contents, leading, contents.size - leading);
  uint32_t n = CopyBytes(digits, 0, number->digits, kFactsNumberMax);
  number->digits[n] = 0;
  number->length = static_cast<uint8_t>(n);
  number->present = true;
}

// Octet 3 of the channel identification: bit 6 interface identifier present,
// bit 5 primary rate, bit 3 exclusive, bit 2 the D-channel, bits 1-0 the
// channel selection. A primary-rate channel number stands in octet 3.3, after
// the interface identifier and octet 3.2.
void ReadChannel(ByteView contents, ChannelFact* channel) {
  uint8_t octet3;
  if (!ReadU8(contents, 0, &octet3)) return;
  channel->exclusive = (octet3 & 0x08) != 0;
  uint8_t selection = octet3 & 0x03;
  if (octet3 & 0x04) {
    channel->kind = kChannelD;
    return;
  }
  if (selection == 0) {
    channel->kind = kChannelNoChannel;
    return;
  }
  if (selection == 3 && !(octet3 & 0x20)) {
    channel->kind = kChannelAny;
    return;
  }
  if (!(octet3 & 0x20)) {  // basic rate: B1 or B2
    channel->kind = kChannelB;
    channel->number = selection;
    return;
  }
  if (selection == 3) {
    channel->kind = kChannelAny;
    return;
  }
  channel->kind = kChannelOther;
  uint32_t p = 1;
  if (octet3 & 0x40) {  // interface identifier octets, the last with bit 7 set
    while (p < contents.size && !(U8Or(contents, p) & 0x80)) ++p;
    ++p;
  }
  uint8_t octet32, octet33;
  if (!ReadU8(contents, p, &octet32) || !ReadU8(contents, p + 1, &octet33)) return;
  if (octet32 & 0x10) return;  // a channel map
  channel->kind = kChannelB;
  channel->number = octet33 & 0x7F;
}

void AddComponent(SignallingFacts* facts, uint8_t tag, bool hasOperation, OperationCode code) {
  if (facts->componentCount >= kFactsOperationsMax) {
    facts->componentsDropped = true;
    return;
  }
  FacilityComponentFact& c = facts->component[facts->componentCount++];
  c.tag = tag;
  c.hasOperation = hasOperation;
  c.operation = hasOperation ? code : 0;
}

bool OperationOf(BerCursor cursor, uint8_t profile, OperationCode* code) {
  TextClear(discardedText);
  int result = DecodeOperationValue(discardedText, cursor, profile, code);
  TextClear(discardedText);
  return result == kOperationFollowed || result == kOperationOidLast || result == kOperationLocalLast;
}

// The operation of an Invoke: after the invoke identifier and an optional
// linked identifier.
bool InvokeOperation(BerCursor cursor, uint8_t profile, OperationCode* code) {
  if (FirstChild(cursor) != 0) return false;
  const BerElement& id = CursorElement(cursor);
  if (CursorTag(cursor) != kTagInteger || id.contentLength > kInvokeIdMaxOctets) return false;
  if (NextSibling(cursor) != 0) return false;
  if (CursorTag(cursor) == kTagLinkedId && NextSibling(cursor) != 0) return false;
  return OperationOf(cursor, profile, code);
}

// The operation of a ReturnResult: first in the SEQUENCE after the invoke identifier.
bool ResultOperation(BerCursor cursor, uint8_t profile, OperationCode* code) {
  if (FirstChild(cursor) != 0) return false;
  if (CursorTag(cursor) != kTagInteger || CursorElement(cursor).contentLength > kInvokeIdMaxOctets) return false;
  if (NextSibling(cursor) != 0) return false;
  if (CursorTag(cursor) != kTagSequence || CursorElement(cursor).contentLength == 0) return false;
  if (FirstChild(cursor) != 0) return false;
  return OperationOf(cursor, profile, code);
}

// `contents`: the content octets of a Facility element (profile octet, components).
void ReadFacility(ByteView contents, SignallingFacts* facts) {
  uint8_t profile;
  if (!ReadU8(contents, 0, &profile)) return;
  if (!IsDecodedProfile(profile)) return;
  static BerElementTable table;  // large: kept out of the stack
  int status = ParseBerElements(SubView(contents, 1, contents.size - 1), table, kBerTableCapacity, 10);
  if (status == kBerParseFull || status == kBerParseFailed || !table.entry[0].present) return;
  BerCursor cursor{&table, 0};
  do {
    uint8_t tag = CursorTag(cursor);
    OperationCode code = 0;
    bool known = false;
    if (tag == kTagInvoke)
      known = InvokeOperation(cursor, profile, &code);
    else if (tag == kTagReturnResult)
      known = ResultOperation(cursor, profile, &code);
    else if (tag != kTagReturnError && tag != kTagReject)
      continue;
    AddComponent(facts, tag, known, code);
  } while (NextSibling(cursor) == 0);
}

void ReadElement(uint8_t discriminator, uint16_t key, ByteView contents, SignallingFacts* facts) {
  switch (key) {
    case kElementCause:
      if (!facts->hasCause) ReadCause(discriminator, contents, facts);
      break;
    case kElementChannelId:
      if (facts->channel.kind == kChannelNone) ReadChannel(contents, &facts->channel);
      break;
    case kElementFacility:
      ReadFacility(contents, facts);
      break;
    case kElementCallingNumber:
      if (!facts->calling.present) ReadNumber(contents, &facts->calling);
      break;
    case kElementCalledNumber:
      if (!facts->called.present) ReadNumber(contents, &facts->called);
      break;
    default:
      break;
  }
}

}  // namespace

void ExtractSignallingFacts(ByteView message, SignallingFacts* facts) {
  *facts = SignallingFacts{};
  facts->discriminator = U8Or(message, 0);
  uint8_t r = U8Or(message, 1);
  facts->callReferenceLength = r;
  uint8_t first = U8Or(message, 2);
  if (r == 1) facts->callReference = first & 0x7F;
  if (r == 2) facts->callReference = static_cast<uint16_t>((first & 0x7F) << 8 | U8Or(message, 3));
  facts->callReferenceFlag = r != 0 && (first & 0x80) != 0;
  uint32_t typeAt = 2u + r;
  facts->complete = ViewHas(message, 0, typeAt + 1);
  facts->messageType = U8Or(message, typeAt);
  if (!facts->complete) return;

  // The element walk of the printed decode; only codeset-0 elements count.
  ElementWalk walk = StartElementWalk(message, typeAt + 1);
  ElementStep e;
  while (NextElement(walk, &e)) {
    if (e.isShift) continue;
    if (!e.fits) return;  // the element runs past the message
    if (e.element.size && e.codeset == 0)
      ReadElement(facts->discriminator, ElementKey(e.codeset, e.identifier), SubView(e.element, 1, e.element.size - 1), facts);
  }
}

const char* CauseTextFor(uint8_t discriminator, uint8_t value) {
  if (discriminator == kDiscriminator1tr6) return Tr6CauseText(value);
  if (discriminator == kDiscriminatorQ931) return Q931CauseText(value);
  return nullptr;
}

bool IsNormalClearing(uint8_t discriminator, uint8_t value) {
  if (discriminator == kDiscriminator1tr6) return value == 0;
  return value == 16;
}
