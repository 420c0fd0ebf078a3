// The layout of a trace entry and the names of its record types, of the part
// records' code-word flags and of the kinds of an assembled message: the one
// place these numbers are written. Printers, the capture walk, idisim, fuzz
// targets and tests all use these names.
#pragma once

#include <cstdint>

// Offsets in an entry (all fields little-endian).
constexpr uint32_t kEntryTimeStamp = 0;   // 32 bits, milliseconds
constexpr uint32_t kEntryLength = 4;      // 16 bits, bytes after the first 8
constexpr uint32_t kEntryRecordType = 6;  // 8 bits; with the qualifier the 16-bit code word
constexpr uint32_t kEntryQualifier = 7;   // 8 bits: channel, part number or continuation flags
constexpr uint32_t kEntryWord1 = 8;
constexpr uint32_t kEntryWord2 = 10;
constexpr uint32_t kEntryWord3 = 12;
constexpr uint32_t kEntryHeaderSize = 8;

// Record types (the entry's byte 6). Each has its row in decode/trace_record.cpp
// (printer, names, trace facility); a type without a row prints nothing.
enum RecordType : uint8_t {
  kRecordBChannelSent = 1,       // B-channel data, X
  kRecordBChannelReceived = 2,   // B-channel data, R
  kRecordDChannelSent = 3,       // D-channel frame, X
  kRecordDChannelReceived = 4,   // D-channel frame, R
  kRecordSigEvent = 5,           // SIG-EVENT bytes
  kRecordLayer2Indication = 6,
  kRecordLayer2Request = 7,
  kRecordDebug = 8,
  kRecordMdlError = 9,
  kRecordUtaskToPc = 10,
  kRecordPcToUtask = 11,
  kRecordXFrameSent = 12,
  kRecordXFrameReceived = 13,
  kRecordNetworkIndication = 14,
  kRecordNetworkRequest = 15,
  kRecordTaskText = 16,
  kRecordIoRequest = 18,
  kRecordIoConfirm = 19,
  kRecordLayer1State = 20,
  kRecordSignallingPart = 21,    // a part of a signalling message
  kRecordEventPart = 22,         // a part of an event record
  kRecordEyeSamples = 23,
  kRecordText = 24,
  kRecordAudioSamples = 25,
  kRecordRegisterDump = 50,      // one half, the qualifier says which
  kRecordCapi20Put = 128,
  kRecordCapi20Get = 129,
  kRecordCapi11Put = 130,
  kRecordCapi11Get = 131,
  kRecordNetworkReturnCode = 201,
  kRecordNetworkNotReady = 202,
  kRecordQpkRequest = 220,
  kRecordQpkReturnCode = 221,
  kRecordQpkIndication = 222,
};

// The code word: record type in the low byte, qualifier in the high byte.
constexpr uint16_t CodeWord(uint8_t recordType, uint8_t qualifier) {
  return static_cast<uint16_t>(recordType | qualifier << 8);
}

// Part records (types 21 and 22): bit 8 of the code word marks a
// continuation; word 1 is the kind of the assembled record, 0 while more
// parts follow; word 2 counts the part's bytes, which start at word 3.
constexpr uint16_t kPartContinuation = 0x0100;
constexpr uint16_t kPartKindMore = 0;

// The low byte of a completing part's kind: what the assembled bytes are.
constexpr uint8_t kAssembledSignalling = 1;  // type 21: a signalling message
constexpr uint8_t kAssembledCallFailed = 1;  // type 22: a failed call
constexpr uint8_t kAssembledSpid = 2;        // type 22: a SPID registration

// An assembled signalling message starts with its 16-bit direction word and a
// word that nobody reads; the layer-3 message follows.
constexpr uint32_t kAssembledMessageStart = 4;
constexpr uint16_t kSignallingUnknown = 0;     // "SIG-x": direction not known
constexpr uint16_t kSignallingReceived = 16;   // "SIG-R"
constexpr uint16_t kSignallingReceivedToo = 19;  // "SIG-R" as well
constexpr uint16_t kSignallingSent = 32;       // "SIG-X"
// The direction words of a failed call's assembled bytes that are not a message.
constexpr uint16_t kCallFailedTimeout = 0xFF00;
constexpr uint16_t kCallFailedLinkDown = 0xFFFF;

// Whether the direction word is that of a message the SIG line decodes.
constexpr bool IsSignallingMessage(uint16_t direction) {
  return direction == kSignallingUnknown || direction == kSignallingReceived || direction == kSignallingReceivedToo ||
         direction == kSignallingSent;
}
