// Texts of the CAPI 2.0 parameter values: CIP values, Info and Reason
// values, B-channel protocols, facility selectors, the message types of
// INFO_IND's info number. nullptr for a value without a text.
#pragma once

#include <cstdint>

const char* CapiCipText(uint32_t cip);
const char* CapiInfoText(uint32_t info);  // Info, Reason and Reason_B3 share the values
const char* CapiB1ProtocolText(uint32_t protocol);
const char* CapiB2ProtocolText(uint32_t protocol);
const char* CapiB3ProtocolText(uint32_t protocol);
const char* CapiFacilitySelectorText(uint32_t selector);
const char* CapiRejectText(uint32_t reject);
// INFO_IND's Info number with bit 14 set: supplementary information (the
// charge of the call), not an information element.
constexpr uint16_t kCapiInfoSupplementary = 0x4000;
constexpr uint16_t kCapiInfoMessageType = 0x8000;
const char* CapiSupplementaryInfoText(uint32_t number);

// A Reason or Info of the form 0x34xx carries the network's Q.931 cause in
// its low byte (with bit 7 set).
constexpr bool IsCapiNetworkCause(uint32_t value) { return (value & 0xFF00) == 0x3400; }
