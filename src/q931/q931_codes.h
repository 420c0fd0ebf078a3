// The codes of Q.931-family messages: protocol discriminators, message types
// and information-element keys (codeset * 256 + identifier). The one place
// these numbers are written; the printers, the fact readers, the exporters
// and the tests use the names.
#pragma once

#include <cstdint>

// Protocol discriminators.
constexpr uint8_t kDiscriminatorQ931 = 0x08;
// These four have names in the decoder's table; another discriminator prints as its hex value
// after "PD(".
constexpr uint8_t kDiscriminatorCornet = 0x0C;
constexpr uint8_t kDiscriminatorDkze = 0x40;
constexpr uint8_t kDiscriminator1tr6 = 0x41;

// Message types (the type octet, compared whole under every discriminator).
constexpr uint8_t kMessageAlert = 0x01;
// Each message type here has a row in kMessageTypeNames in q931_decoder.cpp, where a static_assert
// fixes the count at 34. A new type needs a row there and a new count, or it prints as "MT" and
// its hex value.
constexpr uint8_t kMessageCallProceeding = 0x02;
constexpr uint8_t kMessageProgress = 0x03;
constexpr uint8_t kMessageSetup = 0x05;
constexpr uint8_t kMessageConnect = 0x07;
constexpr uint8_t kMessageSetupAck = 0x0D;
constexpr uint8_t kMessageConnectAck = 0x0F;
// The values fall into groups by their upper bits: call setup below 0x20, the active call from
// 0x20, clearing and restart from 0x40, the rest from 0x60.
constexpr uint8_t kMessageUserInformation = 0x20;
constexpr uint8_t kMessageSuspendReject = 0x21;
constexpr uint8_t kMessageResumeReject = 0x22;
constexpr uint8_t kMessageHold = 0x24;
constexpr uint8_t kMessageSuspend = 0x25;
constexpr uint8_t kMessageResume = 0x26;
constexpr uint8_t kMessageHoldAck = 0x28;
constexpr uint8_t kMessageSuspendAck = 0x2D;
constexpr uint8_t kMessageResumeAck = 0x2E;
constexpr uint8_t kMessageHoldReject = 0x30;
constexpr uint8_t kMessageRetrieve = 0x31;
constexpr uint8_t kMessageRetrieveAck = 0x33;
constexpr uint8_t kMessageRetrieveReject = 0x37;
constexpr uint8_t kMessageDisconnect = 0x45;
constexpr uint8_t kMessageRestart = 0x46;
constexpr uint8_t kMessageRelease = 0x4D;
constexpr uint8_t kMessageRestartAck = 0x4E;
constexpr uint8_t kMessageReleaseComplete = 0x5A;
constexpr uint8_t kMessageSegment = 0x60;
constexpr uint8_t kMessageFacility = 0x62;
constexpr uint8_t kMessageRegister = 0x64;
constexpr uint8_t kMessageGeneralInformation = 0x6D;
constexpr uint8_t kMessageNotify = 0x6E;
constexpr uint8_t kMessageStatusEnquiry = 0x75;
constexpr uint8_t kMessageCongestionControl = 0x79;
constexpr uint8_t kMessageInformation = 0x7B;
constexpr uint8_t kMessageStatus = 0x7D;

// Single-octet elements have bit 7 set; their key keeps the bits 0xF1 (the
// low bit of a value-carrying octet stays in it). The shift elements are
// 0x90 to 0x9F: bit 3 set for a shift of one element, bits 0-2 the codeset.
constexpr uint8_t kSingleOctetElement = 0x80;
// Bit 0 has to stay because it separates 0xA0, more data, from 0xA1, sending complete. Bits 1 to 3
// are dropped, so 0xD4 becomes 0xD0, the repeat indicator, but 0xD5 becomes 0xD1, which matches no
// key below.
constexpr uint8_t kSingleOctetKeyMask = 0xF1;
constexpr uint8_t kShiftElement = 0x90;
// A clear bit means a locking shift: 0x96 locks codeset 6, 0x9E selects it for one element.
constexpr uint8_t kShiftNonLocking = 0x08;
constexpr uint8_t kShiftCodesetMask = 0x07;

// Two octets give at most 255 * 256 + 255 = 65535, so the cast loses nothing. Key 0 is a real
// element, the segmented message, and cannot stand for "no element".
constexpr uint16_t ElementKey(uint8_t codeset, uint8_t identifier) {
  return static_cast<uint16_t>(codeset * 256u + identifier);
}
// These two undo ElementKey: 0x0602 splits into codeset 6 and identifier 0x02.
constexpr uint8_t ElementKeyCodeset(uint16_t key) { return static_cast<uint8_t>(key >> 8); }
constexpr uint8_t ElementKeyIdentifier(uint16_t key) { return static_cast<uint8_t>(key & 0xFF); }

// Codeset 0: single-octet elements.
constexpr uint16_t kElementMoreData = ElementKey(0, 0xA0);
constexpr uint16_t kElementSendingComplete = ElementKey(0, 0xA1);
constexpr uint16_t kElementCongestionLevel = ElementKey(0, 0xB0);
// 0xB1, 0xB3 ... 0xBF: congestion levels whose odd value stays in the key.
constexpr uint16_t kElementCongestionLevelOdd = ElementKey(0, 0xB1);
constexpr uint16_t kElementRepeatIndicator = ElementKey(0, 0xD0);
// Codeset 0: variable-length elements.
constexpr uint16_t kElementSegmentedMessage = ElementKey(0, 0x00);
constexpr uint16_t kElementBearerCapability = ElementKey(0, 0x04);
constexpr uint16_t kElementCause = ElementKey(0, 0x08);
constexpr uint16_t kElementConnectedAddress = ElementKey(0, 0x0C);
constexpr uint16_t kElementCallIdentity = ElementKey(0, 0x10);
constexpr uint16_t kElementCallState = ElementKey(0, 0x14);
constexpr uint16_t kElementChannelId = ElementKey(0, 0x18);
constexpr uint16_t kElementAdviceOfCharge = ElementKey(0, 0x1A);
constexpr uint16_t kElementFacility = ElementKey(0, 0x1C);
constexpr uint16_t kElementProgressIndicator = ElementKey(0, 0x1E);
constexpr uint16_t kElementNetworkFacilities = ElementKey(0, 0x20);
constexpr uint16_t kElementNotifyIndicator = ElementKey(0, 0x27);
constexpr uint16_t kElementDisplay = ElementKey(0, 0x28);
constexpr uint16_t kElementDateTime = ElementKey(0, 0x29);
constexpr uint16_t kElementKeypad = ElementKey(0, 0x2C);
constexpr uint16_t kElementSignal = ElementKey(0, 0x34);
constexpr uint16_t kElementSpid = ElementKey(0, 0x3A);
constexpr uint16_t kElementEndpointId = ElementKey(0, 0x3B);
constexpr uint16_t kElementConnectedNumber = ElementKey(0, 0x4C);
constexpr uint16_t kElementConnectedSubaddress = ElementKey(0, 0x4D);
constexpr uint16_t kElementCallingNumber = ElementKey(0, 0x6C);
constexpr uint16_t kElementCallingSubaddress = ElementKey(0, 0x6D);
constexpr uint16_t kElementCalledNumber = ElementKey(0, 0x70);
constexpr uint16_t kElementCalledSubaddress = ElementKey(0, 0x71);
constexpr uint16_t kElementRedirectingNumber = ElementKey(0, 0x74);
constexpr uint16_t kElementRedirectionNumber = ElementKey(0, 0x76);
constexpr uint16_t kElementTransitNetwork = ElementKey(0, 0x78);
constexpr uint16_t kElementRestartIndicator = ElementKey(0, 0x79);
constexpr uint16_t kElementLowLayerCompatibility = ElementKey(0, 0x7C);
constexpr uint16_t kElementHighLayerCompatibility = ElementKey(0, 0x7D);
constexpr uint16_t kElementUserUser = ElementKey(0, 0x7E);
constexpr uint16_t kElementEscape = ElementKey(0, 0x7F);
// Codesets 5 and 6 (national and network-specific elements).
constexpr uint16_t kElementAdviceOfCharge5 = ElementKey(5, 0x1A);
constexpr uint16_t kElementServiceIndicator = ElementKey(6, 0x01);
constexpr uint16_t kElementChargingInfo = ElementKey(6, 0x02);
constexpr uint16_t kElementDate6 = ElementKey(6, 0x03);
constexpr uint16_t kElementCalledPartyState = ElementKey(6, 0x07);
constexpr uint16_t kElementAdviceOfCharge6 = ElementKey(6, 0x1A);
