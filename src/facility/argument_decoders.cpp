/*
 * Reads two kinds of operation argument from a parsed BER element table into small records and
 * prints those records. Each decoder resets its record and walks a copy of the cursor, so the
 * caller's cursor stays on the argument and can be given to the print function, which takes its
 * indent from that element's depth. The print functions check nothing of the shape, so a decoder
 * has to return 0 for the same argument first.
 */
#include "facility/argument_decoders.h"

#include "common/name_table.h"
#include "facility/facility_text.h"
#include "facility/rose_codes.h"

namespace {

constexpr const char* kMultiplierNames[7] = {"oneThousandth", "oneHundredth", "oneTenth", "one",
                                             "ten",           "hundred",      "thousand"};

// Both helpers move the cursor even when the tag then differs, so after false it may no longer be
// where it was. Callers give up at that point.
bool ChildWithTag(BerCursor& cursor, uint8_t tag) { return FirstChild(cursor) == 0 && CursorTag(cursor) == tag; }
bool SiblingWithTag(BerCursor& cursor, uint8_t tag) { return NextSibling(cursor) == 0 && CursorTag(cursor) == tag; }

uint8_t ReverseBits(uint8_t v) {
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i)
    if (v & (1u << i)) r |= static_cast<uint8_t>(0x80u >> i);
  return r;
}

}  // namespace

const char* MultiplierName(uint32_t multiplier) { return NameAt(kMultiplierNames, multiplier, "?"); }

int DecodeCurrencyAmount(const BerCursor& argument, CurrencyAmountRecord* record) {
  *record = CurrencyAmountRecord{};
  BerCursor c = argument;
  if (CursorTag(c) != kTagSequence || FirstChild(c) != 0) return 1;
  // Free of charge or not available: no amount to show.
  if (CursorTag(c) == 0x80 || CursorTag(c) == 0x81) return 0;
  // The path is a sequence, in it 0xA1 holding a 0x81, then 0xA2 holding the amount as 0x81 and
  // the multiplier as 0x82. The order of the calls is the order of the elements.
  if (CursorTag(c) != kTagSequence || !ChildWithTag(c, 0xA1) || !ChildWithTag(c, 0x81) || !SiblingWithTag(c, 0xA2) ||
      !ChildWithTag(c, 0x81))
    return 3;
  const BerElement& amount = CursorElement(c);
  if (amount.contentLength < 1 || amount.contentLength > 4) return 4;
  // The integer is signed, so a negative amount turns into a huge unsigned value and fails the
  // range check: the single octet 0xFF becomes 0xFFFFFFFF. Four octets pass only with a leading
  // zero octet.
  uint32_t value = static_cast<uint32_t>(ReadBerInteger(CursorContent(c), 0, amount.contentLength));
  if (value > 0xFFFFFF) return 4;
  if (!SiblingWithTag(c, 0x82) || CursorElement(c).contentLength != 1) return 5;
  uint8_t multiplier = U8Or(CursorContent(c), 0, 0xFF);
  if (multiplier > 6) return 5;
  record->amount = value;
  record->multiplier = multiplier;
  return 0;
}

int DecodeBitString(const BerCursor& element, uint8_t* octets, uint32_t capacity, uint8_t* count) {
  const uint32_t length = CursorElement(element).contentLength;
  ByteView contents = CursorContent(element);
  // The first octet counts unused bits, hence capacity + 1. The size comparison rejects contents
  // cut off by the end of the data, which makes the direct indexing below valid.
  if (length == 0 || length > capacity + 1 || contents.size != length) return 1;
  const uint8_t unused = contents.data[0];
  if (length == 1) {
    if (unused != 0) return 2;
    for (uint32_t i = 0; i < capacity; ++i) octets[i] = 0;
    *count = 0;
    return 0;
  }
  if (unused > 7) return 3;
  // Named bit 0 is the top bit of the first octet, so both the octet order and the bits are
  // reversed. Contents 07 A0 80 name bits 0, 2 and 8 and give 01 05, which is 0x0105. The unused
  // bits are masked in the last octet, which comes first here.
  for (uint32_t j = 0; j + 1 < length; ++j) {
    uint8_t octet = contents.data[length - 1 - j];
    if (j == 0) octet &= static_cast<uint8_t>(0xFFu << unused);
    octets[j] = ReverseBits(octet);
  }
  for (uint32_t j = length - 1; j < capacity; ++j) octets[j] = 0;
  *count = static_cast<uint8_t>(length - 1);
  return 0;
}

int DecodeCmnArgument(const BerCursor& argument, CmnRecord* record) {
  *record = CmnRecord{};
  BerCursor c = argument;
  if (CursorTag(c) != kTagSequence || FirstChild(c) != 0) return 1;
  do {
    const BerElement& child = CursorElement(c);
    if (CursorTag(c) == 0x82 && child.contentLength >= 1 && child.contentLength <= kFeatureOctets + 1) {
      uint8_t octets[kFeatureOctets];
      uint8_t count = 0;
      // Decoding into a local array keeps the record untouched when the bit string is bad. If
      // several elements decode, the last one stays, and an argument with none still returns 0.
      if (DecodeBitString(c, octets, kFeatureOctets, &count) == 0) {
        record->hasFeatureIdentifier = true;
        record->featureIdentifier = c;
        record->featureCount = count;
        for (uint32_t i = 0; i < kFeatureOctets; ++i) record->featureOctets[i] = octets[i];
      }
    }
  } while (NextSibling(c) == 0);
  return 0;
}

void PrintCurrencyAmount(TextOut& out, const BerCursor& argument, const CurrencyAmountRecord& record) {
  std::string_view indent = FacilityIndent(CursorElement(argument).depth + 1u);
  const int size = static_cast<int>(indent.size());
  TextPrintf(out, "%.*sCurrencyAmount 0x%x", size, indent.data(), record.amount);
  TextPrintf(out, "%.*sMultiplier %s", size, indent.data(), MultiplierName(record.multiplier));
}

void PrintCmnArgument(TextOut& out, const BerCursor& argument, const CmnRecord& record) {
  PrintElementTree(out, argument);
  if (record.hasFeatureIdentifier)
    DumpOctets(out, MakeByteView(record.featureOctets, record.featureCount), "featureIdentifier",
               FacilityIndent(CursorElement(argument).depth + 1u));
}
