// The codes of a Facility element's contents: protocol profiles, the tags of
// the remote-operations components and of the elements inside them, and the
// universal tags the decoders test. The one place these numbers are written.
#pragma once

#include <cstdint>

// Protocol profile octets that are decoded (the octet after the length).
constexpr uint8_t kProfileIntercom = 0x90;
constexpr uint8_t kProfileRose = 0x91;  // ETSI and ECMA
constexpr uint8_t kProfileIsoQsig = 0x9F;

constexpr bool IsDecodedProfile(uint8_t profile) {
  return profile == kProfileRose || profile == kProfileIsoQsig || profile == kProfileIntercom;
}

// Component tags.
constexpr uint8_t kTagInvoke = 0xA1;
constexpr uint8_t kTagReturnResult = 0xA2;
constexpr uint8_t kTagReturnError = 0xA3;
constexpr uint8_t kTagReject = 0xA4;
constexpr uint8_t kTagNfe = 0xAA;
constexpr uint8_t kTagInterpretation = 0x8B;

// Universal tags.
constexpr uint8_t kTagInteger = 0x02;
constexpr uint8_t kTagNull = 0x05;
constexpr uint8_t kTagObjectIdentifier = 0x06;
constexpr uint8_t kTagSequence = 0x30;
constexpr uint8_t kTagConstructed = 0x20;  // the bit of a constructed element

// Inside the components.
constexpr uint8_t kTagLinkedId = 0x80;  // Invoke: after the invoke identifier
constexpr uint8_t kTagGeneralProblem = 0x80;       // Reject problems
constexpr uint8_t kTagInvokeProblem = 0x81;
constexpr uint8_t kTagReturnResultProblem = 0x82;
constexpr uint8_t kTagReturnErrorProblem = 0x83;
constexpr uint8_t kTagSourceEntity = 0x80;          // network facility extension
constexpr uint8_t kTagSourceEntityAddress = 0xA1;
constexpr uint8_t kTagDestinationEntity = 0x82;
constexpr uint8_t kTagDestinationEntityAddress = 0xA3;

// An invoke identifier: an INTEGER of at most two content octets.
constexpr uint32_t kInvokeIdMaxOctets = 2;
