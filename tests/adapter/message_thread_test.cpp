#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "adapter/indication_queue.h"
#include "support/fake_driver.h"
#include "support/run_process.h"

namespace {
std::mutex seenMutex;
std::vector<int> seen;

void Record(const uint8_t* buffer) {
  std::lock_guard<std::mutex> hold(seenMutex);
  seen.push_back(buffer[1]);
}
}  // namespace

TEST(MessageThread, HandsSlotsOverStrictlyInQueueOrder) {
  fake_driver::Install();
  SetIndicationConsumer(Record);
  seen.clear();
  for (uint32_t slot = 0; slot < kIndicationSlots; ++slot) ASSERT_EQ(IDI_QueueRead(0, slot), kStatusPending);
  std::thread thread(MessageThreadLoop);

  // Slot 1 completes first but is handed over only after slot 0.
  fake_driver::CompleteRead(1, {4, 0xB1});
  fake_driver::CompleteRead(0, {4, 0xA0});
  // An empty slot (code 0) is not handed over, but it is queued again.
  fake_driver::CompleteRead(2, {0, 0xEE});
  for (uint32_t slot = 3; slot < kIndicationSlots; ++slot) fake_driver::CompleteRead(slot, {4, static_cast<uint8_t>(slot)});
  // The 129th indication comes from slot 0 again, once it was queued anew.
  fake_driver::CompleteRead(0, {4, 0xC0});
  ASSERT_TRUE(WaitUntil([] { return fake_driver::ReadStarts(0) == 3; }));

  fake_driver::FailReads();  // as when the device is closed: the thread ends
  thread.join();
  SetIndicationConsumer(nullptr);

  std::vector<int> expected = {0xA0, 0xB1};
  for (int slot = 3; slot < 128; ++slot) expected.push_back(slot);
  expected.push_back(0xC0);
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(fake_driver::ReadStarts(2), 2);
  EXPECT_EQ(fake_driver::ReadStarts(127), 2);
}
