/*
 * Carries the driver operations to whichever DriverTransport is in force, one installed by
 * SetDriverTransport or else the platform's own. Exchanges and read starts are bracketed by the
 * request watch; waiting for a read is not, as it may stay pending for as long as no indication
 * comes.
 */
#include "adapter/driver_channel.h"

#include <atomic>
#include <cstring>

#include "adapter/request_watch.h"

namespace {
// Set before the MessageThread starts; read by both threads.
std::atomic<const DriverTransport*> transport{nullptr};

// Picks the platform transport on first use, so a substitute should be set before the first driver
// call. Setting null brings the platform's back at the next call.
const DriverTransport* Transport() {
  const DriverTransport* t = transport.load(std::memory_order_acquire);
  if (!t) {
    t = PlatformDriverTransport();
    transport.store(t, std::memory_order_release);
  }
  return t;
}

IoctlControlBlock Block(uint32_t operation, uint32_t argument) {
  IoctlControlBlock block;
  block.operation = operation;
  block.argument = argument;
  return block;
}
}  // namespace

void SetDriverTransport(const DriverTransport* t) { transport.store(t, std::memory_order_release); }

int VxD_Open(const char* path) { return Transport()->open(path); }

int VxD_Close() { return Transport()->close(); }

// The transport gets a valid byteCount pointer even if the caller passes null. The watch ends
// whatever the status, so Begin and End stay paired.
int IoctlExchange(const IoctlControlBlock& block, void* output, uint32_t outputLength, uint32_t* byteCount) {
  uint32_t ignored = 0;
  RequestWatchBegin(block, output);
  int status = Transport()->exchange(block, output, outputLength, byteCount ? byteCount : &ignored);
  RequestWatchEnd();
  return status;
}

int IDI_Register() { return IoctlExchange(Block(kOpRegister, 0), nullptr, 0, nullptr); }

int IDI_GetHandles(uint8_t* descriptors, uint32_t* count) {
  uint32_t bytes = 0;
  int status = IoctlExchange(Block(kOpGetHandles, 0), descriptors, 640, &bytes);
  // Bounds the count to 640 / 8 = 80 descriptors; a trailing partial one is dropped, so 20 bytes
  // count as 2.
  if (bytes > 640) bytes = 640;
  *count = bytes / 8;
  return status;
}

int IDI_GetAdapterName(uint32_t handle, char* name) {
  return IoctlExchange(Block(kOpGetAdapterName, handle), name, 32, nullptr);
}

int IDI_SendRequest(uint32_t handle, const uint8_t* requestBlock, uint32_t length) {
  // The request travels in the output-direction buffer; the driver only reads it.
  return IoctlExchange(Block(kOpSendRequest, handle & 0xFF), const_cast<uint8_t*>(requestBlock), length, nullptr);
}

int IDI_GetLastRC(uint32_t handle, uint8_t* record) {
  return IoctlExchange(Block(kOpGetLastRc, handle), record, 4, nullptr);
}

int DriverStartRead(uint32_t slot, const IoctlControlBlock& block, void* output, uint32_t outputLength) {
  // The first read of a slot waits for the driver to say it is pending.
  RequestWatchBegin(block, nullptr);
  int status = Transport()->startRead(slot, block, output, outputLength);
  RequestWatchEnd();
  return status;
}

int DriverWaitRead(uint32_t slot, uint32_t* byteCount) {
  uint32_t ignored = 0;
  return Transport()->waitRead(slot, byteCount ? byteCount : &ignored);
}

// readCompleted is optional in a transport. Without it the answer is false, which
// DrainCompletedIndications takes as nothing left to handle.
bool DriverReadCompleted(uint32_t slot) {
  const DriverTransport* t = Transport();
  return t->readCompleted && t->readCompleted(slot);
}
