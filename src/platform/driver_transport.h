// What the driver channel asks of a transport: the IDI device, the control
// block that every driver request carries, the status codes and the
// operations that each platform carries to its driver.
#pragma once

#include <cstdint>

constexpr uint32_t kIdiControlCode = 0x80010406u;
constexpr const char* kIdiDevicePath = "\\\\.\\Orvel_IdiIoctl";
constexpr int kStatusPending = 997;  // the request is pending (ERROR_IO_PENDING)
// System error codes that the transports report themselves.
constexpr int kStatusInvalidHandle = 6;  // no device is open (ERROR_INVALID_HANDLE)
constexpr int kStatusGenFailure = 31;    // the device failed the request (ERROR_GEN_FAILURE)
constexpr int kStatusAborted = 995;      // ended because the device was closed (ERROR_OPERATION_ABORTED)

// The reads kept outstanding at the driver, each into its own slot.
constexpr uint32_t kIndicationSlots = 128;
constexpr uint32_t kIndicationSlotBytes = 3008;

enum IdiOperation : uint32_t {
  kOpRegister = 0,
  kOpGetHandles = 1,
  kOpGetAdapterName = 2,
  kOpSendRequest = 3,
  kOpQueueRead = 4,
  kOpGetLastRc = 5,
};

// The 16-byte input block of every driver request: four little-endian words.
struct IoctlControlBlock {
  uint32_t operation = 0;
  uint32_t argument = 0;
  uint32_t reserved1 = 0;
  uint32_t reserved2 = 0;
};
constexpr uint32_t kControlBlockSize = 16;

void EncodeControlBlock(const IoctlControlBlock& block, uint8_t out[kControlBlockSize]);
void DecodeControlBlock(const uint8_t in[kControlBlockSize], IoctlControlBlock* block);

// How the platform carries a request to the driver. The Windows layer issues
// DeviceIoControl on the device; the POSIX layer speaks to idisim on a socket;
// tests install their own.
struct DriverTransport {
  int (*open)(const char* path);  // 0 when open, 1 when the device cannot be opened
  int (*close)();                 // 0, or the system's error code
  // One synchronous request; returns 0 or the system's error code.
  int (*exchange)(const IoctlControlBlock& block, void* output, uint32_t outputLength, uint32_t* byteCount);
  // Starts the read of queue slot `slot` into output; returns kStatusPending,
  // 0 when it completed at once, or the system's error code.
  int (*startRead)(uint32_t slot, const IoctlControlBlock& block, void* output, uint32_t outputLength);
  // Waits for the read of the slot; 0 when it completed, nonzero when it failed
  // or the device was closed.
  int (*waitRead)(uint32_t slot, uint32_t* byteCount);
  // Whether the read of the slot has completed (and was not queued again
  // since, even once waited for), without waiting; may be null (nothing is
  // known then).
  bool (*readCompleted)(uint32_t slot);
};

const DriverTransport* PlatformDriverTransport();  // the platform's own
