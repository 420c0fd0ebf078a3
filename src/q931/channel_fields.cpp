// The field lines (-V, --json) of a Channel identification element.
#include "q931/channel_reader.h"
#include "q931/element_fields.h"
#include "q931/field_texts.h"
#include "q931/q931_fields.h"

namespace {

constexpr uint8_t kExtensionBit = 0x80;

// Selections 1 and 2 mean different things on the two interfaces, so the interface type has to be
// known first. The mask keeps the index within the four entries.
const char* SelectionText(bool primaryRate, uint8_t selection) {
  static constexpr const char* kBasic[] = {"No channel", "B1 channel", "B2 channel", "Any channel"};
  static constexpr const char* kPrimary[] = {"No channel", "As indicated in the following octets", "Reserved",
                                             "Any channel"};
  return (primaryRate ? kPrimary : kBasic)[selection & 0x03];
}

const char* ChannelTypeText(uint8_t type) {
  switch (type) {
    case 3: return "B-channel units";
    case 6: return "H0-channel units";
    case 8: return "H11-channel units";
    case 9: return "H12-channel units";
    default: return nullptr;
  }
}

}  // namespace

// Prints the octets in the order they stand in the element and stops with a truncated mark where
// an expected one is missing.
void ChannelIdFields(const FieldOut& out, const ElementContents& e) {
  ChannelField c;
  ReadChannelField(e.contents, &c);
  // The reader leaves the field at its defaults for an empty element, and those must not be
  // printed as if they had been sent.
  if (!e.contents.size) {
    FieldTruncated(out);
    return;
  }
  FieldFlag(out, kFieldInterfaceIdPresent, c.interfaceIdPresent, "Explicitly identified", "Implicitly identified");
  FieldFlag(out, kFieldInterfaceType, c.primaryRate, "Primary rate interface", "Basic interface");
  FieldFlag(out, kFieldExclusive, c.exclusive, "Exclusive; only the indicated channel is acceptable",
            "Indicated channel is preferred");
  FieldFlag(out, kFieldDChannel, c.dChannel, "The channel is the D-channel", "The channel is not the D-channel");
  FieldCode(out, kFieldSelection, c.selection, SelectionText(c.primaryRate, c.selection));
  if (c.interfaceIdPresent) {
    // Seven bits from each octet, the first the highest.
    uint32_t identifier = 0;
    // For example, 01 82 gives 1 << 7 | 2, which is 130. The result holds 32 bits, so higher bits
    // of a longer identifier drop out.
    for (uint32_t i = 0; i < c.interfaceId.size; ++i) identifier = identifier << 7 | (c.interfaceId.data[i] & 0x7F);
    FieldCode(out, kFieldInterfaceId, identifier, nullptr);
    // The part of the identifier that is there has been printed; nothing can follow it.
    if (c.interfaceIdCut) {
      FieldTruncated(out);
      return;
    }
  }
  // On a basic interface the selection alone names the channel.
  if (!c.primaryRate) return;
  if (!c.hasChannelType) {
    // Only selection 1 points to the following octets, so for the others their absence is no
    // truncation.
    if (c.selection == 1) FieldTruncated(out);
    return;
  }
  FieldCode(out, kFieldCodingStandard, c.channelCoding, CodingStandardText(c.channelCoding));
  FieldFlag(out, kFieldChannelMap, c.channelMap, "Channel indicated by slot map", "Channel indicated by the number");
  FieldCode(out, kFieldChannelType, c.channelType, ChannelTypeText(c.channelType));
  if (!c.channels.size) {
    FieldTruncated(out);
    return;
  }
  if (c.channelMap) {
    // A map has no end mark of its own, so it runs to the end of the element.
    for (uint32_t i = 0; i < c.channels.size; ++i) FieldCode(out, kFieldSlotMap, c.channels.data[i], nullptr);
    return;
  }
  // Channel numbers, each with bit 7 set on the last one.
  for (uint32_t i = 0; i < c.channels.size; ++i) {
    uint8_t octet = c.channels.data[i];
    FieldCode(out, kFieldChannelNumber, octet & 0x7F, nullptr);
    if (octet & kExtensionBit) return;
  }
  // Reached only when no number octet had bit 7 set, so the list was cut short.
  FieldTruncated(out);
}
