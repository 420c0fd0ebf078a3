/*
 * Collects the facts of one signalling message into a flat struct. The header is read first, then
 * the element walk hands the codeset-0 elements to a switch that fills the matching fact. For
 * cause, channel, numbers, call state and restart class the first usable element wins, while
 * Facility components add up across elements. Every call starts from a cleared struct.
 */
#include "decode/signalling_facts.h"

#include "facility/ber_element.h"
#include "facility/facility_decoder.h"
#include "facility/rose_codes.h"
#include "facility/rose_components.h"
#include "q931/element_walk.h"
#include "q931/message_header.h"
#include "q931/number_reader.h"

namespace {

void ReadCause(uint8_t discriminator, ByteView contents, SignallingFacts* facts) {
  CauseField cause;
  ReadCauseField(discriminator, contents, &cause);
  // Without a value the facts stay untouched, so a later Cause element can still supply one.
  if (!cause.hasValue) return;
  facts->hasCause = true;
  facts->causeValue = cause.value;
  facts->causeLocation = cause.location;
}

void ReadNumber(ByteView contents, NumberFact* number) {
  NumberField field;
  ReadNumberField(contents, &field);
  // Longer numbers are cut at kFactsNumberMax; the array needs one more byte for the zero stored
  // behind the digits.
  uint32_t n = CopyBytes(field.digits, 0, number->digits, kFactsNumberMax);
  number->digits[n] = 0;
  number->length = static_cast<uint8_t>(n);
  number->type = field.type;
  number->plan = field.plan;
  number->present = true;
}

void AddComponent(SignallingFacts* facts, uint8_t tag, bool hasOperation, OperationCode code) {
  // When the list is full the component is left out and the flag records that the list is
  // incomplete.
  if (facts->componentCount >= kFactsOperationsMax) {
    facts->componentsDropped = true;
    return;
  }
  FacilityComponentFact& c = facts->component[facts->componentCount++];
  c.tag = tag;
  c.hasOperation = hasOperation;
  c.operation = hasOperation ? code : 0;
}

// Whether the header ended with a recognised operation value.
bool RecognisedOperation(int result, const RoseHeader& header) {
  return (result == kOperationFollowed || result == kOperationOidLast || result == kOperationLocalLast) &&
         header.operation.recognised;
}

// `contents`: the content octets of a Facility element (profile octet, components).
void ReadFacility(ByteView contents, SignallingFacts* facts) {
  uint8_t profile;
  if (!ReadU8(contents, 0, &profile) || !IsDecodedProfile(profile)) return;
  static BerElementTable table;  // large: kept out of the stack
  int status = ParseBerElements(SubView(contents, 1, contents.size - 1), table, kBerTableCapacity, kFacilityMaxDepth);
  // A parse that failed or ran out of table space adds no component at all, instead of a partial
  // list.
  if (status == kBerParseFull || status == kBerParseFailed || !table.entry[0].present) return;
  BerCursor component{&table, 0};
  do {
    uint8_t tag = CursorTag(component);
    // In this loop continue jumps to the condition, so NextSibling still moves on past the skipped
    // tag.
    if (tag != kTagInvoke && tag != kTagReturnResult && tag != kTagReturnError && tag != kTagReject) continue;
    bool known = false;
    RoseHeader header;
    // The header is read through a copy, so component still stands on the component's own tag when
    // NextSibling needs it.
    BerCursor c = component;
    if (tag == kTagInvoke) known = RecognisedOperation(ReadInvokeHeader(c, profile, &header), header);
    if (tag == kTagReturnResult) known = RecognisedOperation(ReadResultHeader(c, profile, &header), header);
    // Errors and rejects have no header read here; they are listed with known false and operation
    // 0.
    AddComponent(facts, tag, known, header.operation.code);
  } while (NextSibling(component) == 0);
}

void ReadElement(uint8_t discriminator, uint16_t key, ByteView contents, SignallingFacts* facts, bool withFacility) {
  switch (key) {
    case kElementCause:
      if (!facts->hasCause) ReadCause(discriminator, contents, facts);
      break;
    case kElementChannelId:
      if (facts->channel.kind == kChannelNone) ReadChannelField(contents, &facts->channel);
      break;
    case kElementFacility:
      if (withFacility) ReadFacility(contents, facts);
      break;
    case kElementCallingNumber:
      if (!facts->calling.present) ReadNumber(contents, &facts->calling);
      break;
    case kElementCalledNumber:
      if (!facts->called.present) ReadNumber(contents, &facts->called);
      break;
    case kElementCallState:
      if (!facts->hasCallState && ReadU8(contents, 0, &facts->callState)) {
        facts->hasCallState = true;
        facts->callState &= 0x3F;
      }
      break;
    case kElementProgressIndicator: {
      uint8_t description;
      // The mask removes the extension bit: 0x88 gives 8 and 0x81 gives 1, the Q.931 descriptions
      // under which in-band tones may be present. Once set, the fact is not cleared by later
      // indicators.
      if (ReadU8(contents, 1, &description) && ((description & 0x7F) == 8 || (description & 0x7F) == 1))
        facts->inBandProgress = true;
      break;
    }
    case kElementRestartIndicator:
      if (!facts->hasRestartClass && ReadU8(contents, 0, &facts->restartClass)) {
        facts->hasRestartClass = true;
        facts->restartClass &= 0x07;
      }
      break;
    default:
      break;
  }
}

// Notes where a variable-length codeset-0 element stands among the others.
void NoteElementOrder(uint8_t identifier, uint8_t* highest, SignallingFacts* facts) {
  // Identifiers from 128 up are single-octet elements, and the two 64-bit words below have no bit
  // for them. Identifier 0x6C (108) is bit 44 of word 1.
  if (identifier >= 128) return;
  uint64_t bit = 1ull << (identifier & 63);
  // Must come before the present bit is set, or the first occurrence would already count as
  // repeated.
  if (facts->elementsPresent[identifier >> 6] & bit) facts->elementsRepeated[identifier >> 6] |= bit;
  facts->elementsPresent[identifier >> 6] |= bit;
  // 0 means none found yet. After 0x6C, an 0x18 is below the highest and is noted; later ones
  // don't replace it.
  if (identifier < *highest && facts->firstOutOfOrder == 0) facts->firstOutOfOrder = identifier;
  if (identifier > *highest) *highest = identifier;
}

}  // namespace

void ExtractSignallingFacts(ByteView message, SignallingFacts* facts, bool withFacility) {
  *facts = SignallingFacts{};
  MessageHeader header;
  ReadMessageHeader(message, &header);
  facts->complete = header.complete;
  facts->discriminator = header.discriminator;
  facts->callReferenceLength = header.callReferenceLength;
  facts->callReference = header.callReference;
  facts->callReferenceFlag = header.callReferenceFlag;
  facts->messageType = header.messageType;
  // An incomplete header still leaves its fields in the facts, but no element is read.
  if (!facts->complete) return;

  // The element walk of the printed decode; only codeset-0 elements count.
  ElementWalk walk = StartElementWalk(message, header.elementsStart);
  ElementStep e;
  uint8_t highest = 0;
  while (NextElement(walk, &e)) {
    if (e.isShift) continue;
    // Facts from the elements before this one are kept.
    if (!e.fits) return;  // the element runs past the message
    // The size test also guards the size - 1 below, which would wrap for an empty element.
    if (e.element.size && e.codeset == 0) NoteElementOrder(e.identifier, &highest, facts);
    if (e.element.size && e.codeset == 0)
      ReadElement(facts->discriminator, ElementKey(e.codeset, e.identifier), SubView(e.element, 1, e.element.size - 1),
                  facts, withFacility);
  }
}
