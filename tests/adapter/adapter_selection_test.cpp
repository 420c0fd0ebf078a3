/*
 * Runs the adapter selection of IDI_Init against a fake driver and checks which handles end up
 * selected and which adapter number the caller is left with. Select does one complete run: it
 * installs the fake, scripts the prompt's answer, starts the driver session and ends its
 * MessageThread again. The runs share global state, so each must be finished before the next one
 * begins.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapter/adapter_selection.h"
#include "platform/platform.h"
#include "support/fake_driver.h"
#include "support/run_process.h"

namespace {
std::string promptInput;
size_t promptAt = 0;

// The cast keeps a byte of 0xFF apart from -1, which marks the end of the scripted answer.
int PromptChar() { return promptAt < promptInput.size() ? static_cast<unsigned char>(promptInput[promptAt++]) : -1; }

struct Selection {
  std::vector<uint32_t> rows;
  uint16_t adapterNumber;
};

Selection Select(const std::vector<FakeAdapter>& adapters, uint16_t adapterNumber, const std::string& answer) {
  fake_driver::Install();
  fake_driver::adapters = adapters;
  promptInput = answer;
  promptAt = 0;
  SetAdapterPromptReader(PromptChar);
  // IDI_Init can change the local adapterNumber, so the result is copied from it afterwards: 0
  // with the answer "3\n" comes back as 3.
  EXPECT_EQ(IDI_Init(adapterNumber), 0);
  // Lets the MessageThread of this run end before the next run changes the
  // driver under it.
  fake_driver::FailReads();
  EXPECT_TRUE(WaitUntil([] { return fake_driver::FailedWaits() > 0; }));
  MessageThreadCloseHandle();
  SetAdapterPromptReader(nullptr);
  Selection s;
  // Copied out, because selectedAdapters is global and the next run overwrites it.
  s.rows.assign(selectedAdapters.handle, selectedAdapters.handle + selectedAdapters.count);
  s.adapterNumber = adapterNumber;
  return s;
}

// Handles 1, 3, 12 (type 0: not listed but selectable) and 255 have a
// management interface; 20 has none.
const std::vector<FakeAdapter> kAdapters = {
    {3, 30, 0x80, 1, "first"}, {9, 2, 0x81, 3, "virtual one"}, {0, 2, 0x80, 12, ""},
    {4, 2, 0x00, 20, "plain"}, {1, 2, 0x80, 255, "last"},
};
}  // namespace

TEST(AdapterSelection, PromptAnswersAndCommandLineNumbers) {
  // Number 0 leaves the choice to the answer. 255 differs by source: on the command line it takes
  // all four management adapters, at the prompt just handle 255. 254 ends with handle 1 either
  // way.
  struct Case {
    uint16_t adapterNumber;
    const char* answer;
    std::vector<uint32_t> rows;
    uint16_t adapterNumberAfter;
  } cases[] = {
      {0, "3\n", {3}, 3},
      {0, "a", {1, 3, 12, 255}, 0},
      {0, "12a", {1, 3, 12, 255}, 0},
      {0, "12\n", {12}, 12},
      {0, "254\n", {1}, 1},
      {0, "255\n", {255}, 255},  // an ordinary number at the prompt
      {0, "65539\n", {3}, 3},    // kept in 16 bits
      {255, "", {1, 3, 12, 255}, 255},
      {254, "", {1}, 1},
      {3, "", {3}, 3},
  };
  for (const Case& c : cases) {
    Selection s = Select(kAdapters, c.adapterNumber, c.answer);
    EXPECT_EQ(s.rows, c.rows) << "-c" << c.adapterNumber << " answer '" << c.answer << "'";
    EXPECT_EQ(s.adapterNumber, c.adapterNumberAfter) << "-c" << c.adapterNumber << " answer '" << c.answer << "'";
  }
}

TEST(AdapterSelection, TheOnlyManagementAdapterIsTakenWithoutAsking) {
  // Handle 20 has no management interface, which leaves 7 as the sole candidate; it is taken
  // although the scripted answer is empty.
  Selection s = Select({{4, 2, 0x00, 20, ""}, {3, 30, 0x80, 7, "only"}}, 0, "");
  EXPECT_EQ(s.rows, std::vector<uint32_t>{7});
  EXPECT_EQ(s.adapterNumber, 7);
  EXPECT_EQ(promptAt, 0u);
}

TEST(AdapterSelection, QueuesAllReadsAfterNamingManagementAdapters) {
  Select(kAdapters, 255, "");
  std::vector<uint32_t> ops = fake_driver::Operations();
  // Four name requests for five adapters: the one without a management interface is skipped.
  std::vector<uint32_t> expected = {kOpRegister, kOpGetHandles, kOpGetAdapterName, kOpGetAdapterName,
                                    kOpGetAdapterName, kOpGetAdapterName};
  // One read for each of the 128 indication slots.
  expected.insert(expected.end(), 128, kOpQueueRead);
  EXPECT_EQ(ops, expected);
  EXPECT_STREQ(adapterList.name[1], "virtual one");
  EXPECT_STREQ(adapterList.name[3], "");  // no management interface: never named
  EXPECT_STREQ(AdapterTypeName(9), "virtual");
  EXPECT_STREQ(AdapterTypeName(5), "-");
}
