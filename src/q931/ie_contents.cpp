// Dispatch of an element's contents to the decoder of its family.
#include "q931/ie_contents.h"

#include "common/hex_dump.h"
#include "common/trace_settings.h"
#include "facility/facility_decoder.h"
#include "q931/ie_cause.h"
#include "q931/ie_number.h"
#include "q931/q931_codes.h"
#include "q931/q931_elements.h"

void PrintHexOctets(TextOut& out, ByteView octets) { HexRun(out, octets, HexCase::kLower); }

void PrintQuotedText(TextOut& out, ByteView octets) {
  TextPuts(out, " '");
  if (octets.size) TextPut(out, reinterpret_cast<const char*>(octets.data), octets.size);
  TextChar(out, '\'');
}

void DecodeInformationElement(TextOut& out, uint8_t discriminator, uint16_t key, ByteView element) {
  ByteView contents = SubView(element, 1, U8Or(element, 0));
  switch (key) {
    case kElementCause:
      DecodeCauseContents(out, discriminator, contents);
      break;
    case kElementConnectedAddress:
    case kElementCallingNumber:
    case kElementCallingSubaddress:
    case kElementCalledNumber:
    case kElementCalledSubaddress:
      DecodeNumberContents(out, contents);
      break;
    case kElementFacility:
      PrintHexOctets(out, contents);
      // The view ends with the element, so the facility decoder cannot read
      // past it, and its length octet agrees with the view.
      if (traceSettings.facilityTrace) DecodeFacility(out, SubView(element, 0, 1u + contents.size));
      break;
    case kElementKeypad:
    case kElementDate6:
      PrintQuotedText(out, contents);
      break;
    default:
      PrintHexOctets(out, contents);
      break;
  }
}
