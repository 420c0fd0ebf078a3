// Adapter discovery and selection: IDI_Init and the adapters the driver lists.
#pragma once

#include <cstdint>

#include "adapter/selected_adapters.h"

constexpr uint16_t kManagementInterfaceFlag = 0x80;
constexpr uint32_t kAdapterNameBytes = 32;
constexpr uint32_t kDescriptorBytes = 8;

// One adapter as IDI_GetHandles reports it (8 bytes on the wire).
struct AdapterDescriptor {
  uint8_t type = 0;
  uint8_t channels = 0;
  uint16_t flags = 0;
  uint32_t handle = 0;
};

struct AdapterList {
  AdapterDescriptor descriptor[kMaxAdapters];
  // The name text beside each descriptor, terminated; empty for adapters
  // without a management interface.
  char name[kMaxAdapters][kAdapterNameBytes + 1];
  uint32_t count = 0;
};

extern AdapterList adapterList;

// The type name shown in the listing.
const char* AdapterTypeName(uint8_t type);

// Opens and registers the driver channel and reads the adapter list, with
// the names of the adapters that have a management interface. Returns null,
// or the failure's message ("VxD_Open ERROR\n", "IDI_Register ERROR\n",
// "IDI_GetHandles ERROR\n"); the device stays open either way.
const char* ReadAdapterList();

// True when the adapter has a management interface (only those are traced).
inline bool AdapterHasManagement(const AdapterDescriptor& d) { return (d.flags & kManagementInterfaceFlag) != 0; }

// Opens and registers the driver channel, reads the adapter list, selects the
// adapters (asking when needed), queues the reads and starts the
// MessageThread. adapterNumber is input and output. Returns 0; on any failure
// prints its message on standard output and ends through ExitProgram(1).
int IDI_Init(uint16_t& adapterNumber);

// Where the selection prompt reads its answer, one character at a time (-1 at
// the end): the console unless a test sets another reader.
void SetAdapterPromptReader(int (*reader)());
