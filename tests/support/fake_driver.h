// A driver transport inside the test process: scripted answers for the six
// operations and reads that the test completes itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "adapter/driver_channel.h"

struct FakeAdapter {
  uint8_t type = 3;
  uint8_t channels = 2;
  uint16_t flags = 0x80;
  uint32_t handle = 0;
  std::string name;
};

namespace fake_driver {

// Installs the fake as the driver transport and forgets everything before.
void Install();

extern std::vector<FakeAdapter> adapters;
extern int openResult, registerStatus, getHandlesStatus, queueReadStatus;
extern int getHandlesBytes;  // -1: 8 per adapter

// Operation numbers in the order they were received.
std::vector<uint32_t> Operations();
// Starts of reads per slot (the first start and every re-queue).
int ReadStarts(uint32_t slot);

// Completes the pending read of a slot with these bytes (the rest zero); waits
// until the slot's read has been started again when it is not pending.
void CompleteRead(uint32_t slot, const std::vector<uint8_t>& bytes);
// From now on every wait for a read fails (as when the device is closed).
void FailReads();
// How many waits for a read have failed since Install.
int FailedWaits();

}  // namespace fake_driver
