// The driver channel: the one IDI device, the six driver operations over the
// transport in force, and the exit path.
#pragma once

#include <cstdint>

#include "platform/driver_transport.h"

void SetDriverTransport(const DriverTransport* transport);

int VxD_Open(const char* path);
int VxD_Close();
int IoctlExchange(const IoctlControlBlock& block, void* output, uint32_t outputLength, uint32_t* byteCount);

int IDI_Register();
int IDI_GetHandles(uint8_t* descriptors /* 640 bytes */, uint32_t* count);
int IDI_GetAdapterName(uint32_t handle, char* name /* 32 bytes */);
int IDI_SendRequest(uint32_t handle, const uint8_t* requestBlock, uint32_t length);
int IDI_QueueRead(uint32_t argument, uint32_t slot);
int IDI_GetLastRC(uint32_t handle, uint8_t* record /* 4 bytes */);

// The asynchronous half of the transport, for the IndicationQueue: start the
// read of a slot (the first start of a slot sets up its completion record, a
// later one reuses it), and wait for it.
int DriverStartRead(uint32_t slot, const IoctlControlBlock& block, void* output, uint32_t outputLength);
int DriverWaitRead(uint32_t slot, uint32_t* byteCount);
// Whether the read of the slot has completed, without waiting (false when
// the transport cannot tell).
bool DriverReadCompleted(uint32_t slot);

// Ends the process: closes the device, the MessageThread's handle and every
// open file. Never returns.
[[noreturn]] void ExitProgram(int code);
