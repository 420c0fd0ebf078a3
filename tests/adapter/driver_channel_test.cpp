/*
 * Checks the layer that talks to the driver: the layout of control blocks, the count of adapter
 * descriptors, the status codes without a device, and the lookup from handle to row. The
 * descriptor test uses the fake driver, the transport test the platform's own one with no device
 * behind it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "adapter/driver_channel.h"
#include "adapter/selected_adapters.h"
#include "adapter/session_lookup.h"
#include "support/fake_driver.h"

TEST(DriverChannel, ControlBlockIsFourLittleEndianWords) {
  IoctlControlBlock block;
  block.operation = 5;
  block.argument = 0x01020304;
  uint8_t raw[kControlBlockSize];
  EncodeControlBlock(block, raw);
  // The second word shows the byte order: 0x01020304 is stored as 4, 3, 2, 1. The two words left
  // unset must encode as zeros.
  const uint8_t expected[16] = {5, 0, 0, 0, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(raw, expected, 16));
  IoctlControlBlock back;
  DecodeControlBlock(raw, &back);
  EXPECT_EQ(back.operation, 5u);
  EXPECT_EQ(back.argument, 0x01020304u);
}

TEST(DriverChannel, DescriptorCountIsTheByteCountDividedByEight) {
  struct Case {
    int bytes;
    // The division rounds down: 20 bytes are two descriptors with 4 bytes left over, and 7 bytes
    // are none. The count starts at 99 below, so a result of 0 must have been written.
    uint32_t count;
  } cases[] = {{0, 0}, {20, 2}, {640, 80}, {7, 0}};
  for (const Case& c : cases) {
    fake_driver::Install();
    fake_driver::adapters.resize(80);
    fake_driver::getHandlesBytes = c.bytes;
    uint8_t descriptors[640];
    uint32_t count = 99;
    EXPECT_EQ(IDI_GetHandles(descriptors, &count), 0);
    EXPECT_EQ(count, c.count) << c.bytes << " bytes";
  }
}

TEST(DriverChannel, SocketTransportWithoutDeviceReportsInvalidHandle) {
  SetDriverTransport(PlatformDriverTransport());
  EXPECT_EQ(VxD_Close(), 0);  // no device: nothing to close
  EXPECT_EQ(IDI_Register(), kStatusInvalidHandle);
  EXPECT_EQ(IDI_QueueRead(0, 0), kStatusInvalidHandle);
  setenv("ORVEL_IDI_DEVICE", "/nonexistent/Orvel_IdiIoctl", 1);
  EXPECT_EQ(VxD_Open(kIdiDevicePath), 1);
}

TEST(SessionLookup, FirstMatchingRowAndRowZeroForHandleZero) {
  selectedAdapters.count = 3;
  selectedAdapters.handle[0] = 4;
  selectedAdapters.handle[1] = 9;
  selectedAdapters.handle[2] = 9;
  EXPECT_EQ(FindSessionByHandle(4), 0u);
  // Handle 9 stands in rows 1 and 2; the lower row wins.
  EXPECT_EQ(FindSessionByHandle(9), 1u);
  // Handle 0 is in no row, yet it gives row 0 instead of ending the program.
  EXPECT_EQ(FindSessionByHandle(0), 0u);
}

TEST(SessionLookupDeathTest, UnknownHandleEndsWithExitCodeOne) {
  fake_driver::Install();
  selectedAdapters.count = 1;
  selectedAdapters.handle[0] = 4;
  EXPECT_EXIT(FindSessionByHandle(5), testing::ExitedWithCode(1), "");
}

