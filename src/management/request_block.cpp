/*
 * Encodes management variables and sends a row's request block to the driver. Bytes and elements
 * are appended to a payload, with length as its running end; SendManagementRequest then fills in
 * only the header, so the payload must already stand in the block from byte 8.
 */
#include "management/request_block.h"

#include <cstdio>
#include <cstring>

#include "adapter/driver_channel.h"
#include "common/console_line.h"
#include "management/adapter_session.h"

int BuildElement(ElementBuffer& element, const char* path, const uint8_t header[4], const uint8_t* value,
                 uint8_t valueLength) {
  size_t pathLength = std::strlen(path);
  if (pathLength > kElementPathMax || valueLength > 4) return 1;
  uint8_t* e = element.bytes;
  e[0] = kElementType;
  // Counts what follows this byte: a 10-character path with a 1-byte value gives 17, for 19 bytes
  // in all.
  e[1] = static_cast<uint8_t>(6 + pathLength + valueLength);
  std::memcpy(e + 2, header, 4);
  e[6] = valueLength;
  e[7] = static_cast<uint8_t>(pathLength);
  std::memcpy(e + kElementPathOffset, path, pathLength);
  uint8_t* v = e + kElementPathOffset + pathLength;
  if (value)
    std::memcpy(v, value, valueLength);
  else
    std::memset(v, 0, valueLength);
  return 0;
}

int AppendByte(uint8_t* payload, uint32_t& length, uint8_t byte) {
  if (length >= kRequestPayloadMax) return 1;
  payload[length++] = byte;
  return 0;
}

int AppendElement(uint8_t* payload, uint32_t& length, uint8_t type, const uint8_t* block) {
  uint32_t count = block[0];
  // The first test keeps the subtraction from wrapping. At length 2990 ten bytes are free: a count
  // of 8 fits with its type and count bytes, 9 does not.
  if (length > kRequestPayloadMax || kRequestPayloadMax - length < count + 2) return 1;
  payload[length++] = type;
  std::memcpy(payload + length, block, count + 1);
  length += count + 1;
  return 0;
}

int SendManagementRequest(uint32_t row, uint8_t requestCode, uint8_t id, uint32_t payloadLength,
                          bool rcFetchFatal) {
  AdapterSession& s = sessions[row];
  uint8_t* block = s.requestBlock.bytes;
  block[0] = requestCode;
  block[1] = id;
  block[2] = 0;
  block[4] = static_cast<uint8_t>(payloadLength);
  block[5] = static_cast<uint8_t>(payloadLength >> 8);
  // The driver's own status shows only through the return code fetched next.
  IDI_SendRequest(s.handle, block, kRequestHeaderSize + payloadLength);
  // The status tells only whether the fetch worked; the code itself is left in lastRc, unjudged
  // here.
  int status = IDI_GetLastRC(s.handle, s.lastRc);
  if (status != 0 && rcFetchFatal) {
    ConsoleLineEnd();
    std::fputs("IDI_GetLastRC  ERROR\n", stdout);
    std::fflush(stdout);
    ExitProgram(1);
  }
  return status;
}
