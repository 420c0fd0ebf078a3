// The request block of an adapter handle, its request and return codes, the
// indication codes, and the encoding of management variables
// (ManagementElement) in requests and indications. idisim answers with the
// same codes.
#pragma once

#include <cstdint>

constexpr uint32_t kRequestBlockSize = 3008;
constexpr uint32_t kRequestHeaderSize = 8;
constexpr uint32_t kRequestPayloadMax = kRequestBlockSize - kRequestHeaderSize;

// Layout: 0 request code, 1 entity Id, 2 always 0, 3 stays 0, 4..5 payload
// length (little-endian), 6..7 stay 0, payload from 8.
struct RequestBlock {
  uint8_t bytes[kRequestBlockSize];
};

enum ManagementRequest : uint8_t {
  kAssign = 1,
  kManRead = 2,
  kManWrite = 3,
  kManExecute = 4,
  kManEventOn = 5,
  kManEventOff = 6,
  kManLock = 7,
  kManUnlock = 8,
  kURemove = 0xFE,
  kRemove = 0xFF,
};

constexpr uint8_t kAssignEntityId = 0xE0;
constexpr uint8_t kReturnOk = 0xFF;
constexpr uint8_t kAssignOk = 0xEF;

// The first byte of an indication slot: what the driver delivered.
enum IndicationCode : uint8_t {
  kEmptySlot = 0,
  kManInfoInd = 2,
  kManEventInd = 3,
  kManTraceInd = 4,
};

// ManagementElement: 0x7F, length of the rest (6 + path + value), four header
// bytes, value length, path length, path, value.
constexpr uint8_t kElementType = 0x7F;
constexpr uint32_t kElementPathOffset = 8;
constexpr uint32_t kElementPathMax = 255 - 6;

// The longest element this program builds: header, a path and a 4-byte value.
struct ElementBuffer {
  uint8_t bytes[2 + 6 + kElementPathMax + 4];
};

// Builds the element for path with the header bytes and valueLength value
// bytes taken from value (zeros when value is null). Returns 0, or 1 when the
// path and value do not fit an element.
int BuildElement(ElementBuffer& element, const char* path, const uint8_t header[4], const uint8_t* value,
                 uint8_t valueLength);

// payload[length] = byte; length grows by 1. Returns 1 (and stores nothing)
// when the payload is full.
int AppendByte(uint8_t* payload, uint32_t& length, uint8_t byte);
// Stores type, then the counted block (its first byte is the count c; c + 1
// bytes are taken). Returns 1 (and stores nothing) when it does not fit.
int AppendElement(uint8_t* payload, uint32_t& length, uint8_t type, const uint8_t* block);

// Fills the header of the row's request block (code, Id, 0, payload length),
// hands the block to the driver and fetches the return code into the
// session's lastRc. A failing return-code fetch prints "IDI_GetLastRC  ERROR"
// and ends the program, unless rcFetchFatal is false; the status of the fetch
// is returned.
int SendManagementRequest(uint32_t row, uint8_t requestCode, uint8_t id, uint32_t payloadLength,
                          bool rcFetchFatal = true);
