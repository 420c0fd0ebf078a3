// The frames that carry driver operations over the IDI device socket between
// the POSIX driver transport and the driver that serves the socket (idisim).
// All words are 32-bit little-endian. tools/idisim/README.md describes the
// exchange.
#pragma once

#include <cstdint>

#include "common/byte_put.h"
#include "common/byte_view.h"

// To the driver.
constexpr uint32_t kWireRequest = 1;  // one synchronous operation; tag: sequence number
constexpr uint32_t kWireRead = 2;     // queue a read; tag: queue slot
// From the driver.
constexpr uint32_t kWireReply = 0x81;       // end of a request; tag: its sequence number
constexpr uint32_t kWireReadStatus = 0x82;  // start result of a read that asked for it; tag: slot
constexpr uint32_t kWireCompletion = 0x83;  // a pending read has completed; tag: slot

// Flag of kWireRead: answer with kWireReadStatus before the read is pending.
constexpr uint32_t kWireWantStatus = 1;

// Header of a frame to the driver, followed by dataLength bytes: the current
// contents of the output buffer for kWireRequest, nothing for kWireRead.
struct WireRequestHeader {
  uint32_t kind = 0;
  uint32_t tag = 0;
  uint32_t flags = 0;
  uint8_t control[16] = {};  // the IoctlControlBlock as the driver gets it
  uint32_t outputLength = 0;
  uint32_t dataLength = 0;
};
constexpr uint32_t kWireRequestHeaderSize = 36;

// Header of a frame from the driver, followed by count bytes: what the driver
// wrote to the output buffer (kWireReply, kWireCompletion; never more than the
// output length). kWireReadStatus carries no bytes.
struct WireAnswerHeader {
  uint32_t kind = 0;
  uint32_t tag = 0;
  uint32_t status = 0;  // 0, or the system error code; 997 in kWireReadStatus: pending
  uint32_t count = 0;
};
constexpr uint32_t kWireAnswerHeaderSize = 16;

// Largest output buffer an operation uses (a RequestBlock or a queue slot).
constexpr uint32_t kWireMaxData = 3008;

inline void WireEncodeRequest(const WireRequestHeader& h, uint8_t out[kWireRequestHeaderSize]) {
  PutU32LE(out, h.kind);
  PutU32LE(out + 4, h.tag);
  PutU32LE(out + 8, h.flags);
  for (uint32_t i = 0; i < 16; ++i) out[12 + i] = h.control[i];
  PutU32LE(out + 28, h.outputLength);
  PutU32LE(out + 32, h.dataLength);
}

inline bool WireDecodeRequest(ByteView in, WireRequestHeader* h) {
  if (!ViewHas(in, 0, kWireRequestHeaderSize)) return false;
  h->kind = U32LEOr(in, 0);
  h->tag = U32LEOr(in, 4);
  h->flags = U32LEOr(in, 8);
  CopyBytes(in, 12, h->control, 16);
  h->outputLength = U32LEOr(in, 28);
  h->dataLength = U32LEOr(in, 32);
  return true;
}

inline void WireEncodeAnswer(const WireAnswerHeader& h, uint8_t out[kWireAnswerHeaderSize]) {
  PutU32LE(out, h.kind);
  PutU32LE(out + 4, h.tag);
  PutU32LE(out + 8, h.status);
  PutU32LE(out + 12, h.count);
}

inline bool WireDecodeAnswer(ByteView in, WireAnswerHeader* h) {
  if (!ViewHas(in, 0, kWireAnswerHeaderSize)) return false;
  h->kind = U32LEOr(in, 0);
  h->tag = U32LEOr(in, 4);
  h->status = U32LEOr(in, 8);
  h->count = U32LEOr(in, 12);
  return true;
}

// Where the device socket lives: ORVEL_IDI_DEVICE when set; otherwise the
// device's name (the text after the last backslash of windowsPath) in
// $XDG_RUNTIME_DIR, or /tmp/<name>-<uid>. Returns false when the path does not
// fit.
bool WireDevicePath(const char* windowsPath, char* out, uint32_t capacity);

// Whom the device socket belongs to (posix_device_trust.cpp). Before the
// connect the path must be a socket (or nothing, which the connect reports);
// after it the process serving the socket must run as this user or as root,
// since another user's socket could read the requests and feed indications
// into the trace. A refusal keeps its reason for DeviceOpenFailureHint.
bool DevicePathIsSocket(const char* socketPath);
bool DevicePeerIsTrusted(int fd, const char* socketPath);
// The reason of the last refusal, or null.
const char* DeviceRefusal();
