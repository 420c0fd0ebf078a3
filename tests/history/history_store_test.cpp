// The history ring: room rules, wrap, the drop step, error traces and the
// flush, driven through StoreHistoryEntry, BeginErrorTrace and FlushHistory.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <set>
#include <thread>

#include "platform/platform.h"

#include "history_support.h"
#include "management/error_decision.h"
#include "output/error_trace.h"

namespace {

struct HistoryTest : ::testing::Test {
  StreamCapture trace;
  void SetUp() override { traceStream = trace.file; }
  void TearDown() override { FreeHistory(); }
};

std::string Lines(uint32_t first, uint32_t last) {
  std::string text;
  for (uint32_t n = first; n <= last; ++n) text += EntryLine(n);
  return text;
}

TEST_F(HistoryTest, SetupGivesAnEmptyHistoryWithoutErrorTrace) {
  MakeHistorySession(8192);
  const AdapterSession& s = sessions[0];
  ASSERT_NE(s.history.buffer, nullptr);
  EXPECT_EQ(s.history.size, 8192u);
  EXPECT_EQ(s.history.wrapEnd, 8192u);
  EXPECT_EQ(s.history.mark, 8192u);
  EXPECT_EQ(s.history.write, 0u);
  EXPECT_EQ(s.history.read, 0u);
}

// -x8 and entries of 100 data bytes (span 108): 75 fit; the 76th goes to
// offset 0 and pushes out the first two, so that the read position ends
// beyond it. Without an error nothing is printed.
TEST_F(HistoryTest, SeventySixthEntryWrapsAndDropsTheFirstTwo) {
  MakeHistorySession(8192);
  const AdapterSession& s = sessions[0];
  for (uint32_t n = 1; n <= 75; ++n) Store(NumberedEntry(n, 100));
  EXPECT_EQ(s.history.write, 75u * 108);
  EXPECT_EQ(s.history.read, 0u);
  Store(NumberedEntry(76, 100));
  EXPECT_EQ(s.history.wrapEnd, 75u * 108);
  EXPECT_EQ(s.history.write, 108u);
  EXPECT_EQ(s.history.read, 216u);
  std::vector<uint32_t> held;
  ASSERT_TRUE(HeldEntries(&held));
  EXPECT_EQ(held.size(), 74u);
  EXPECT_EQ(held.front(), 3u);
  EXPECT_EQ(held.back(), 76u);
  EXPECT_EQ(trace.Text(), "");
}

// An error prints nothing at once but the begin line; each entry pushed out
// from then on is printed first, and the end line follows the last entry that
// was held at the error. A second error moves the end without a second begin.
TEST_F(HistoryTest, ErrorTracePrintsWhatWasHeldAtTheError) {
  MakeHistorySession(8192);
  for (uint32_t n = 1; n <= 75; ++n) Store(NumberedEntry(n, 100));
  BeginErrorTrace(sessions[0].history, 0);
  EXPECT_EQ(trace.Text(), kBeginLine);
  Store(NumberedEntry(76, 100));  // drops 1 and 2
  EXPECT_EQ(trace.Text(), kBeginLine + Lines(1, 2));
  for (uint32_t n = 77; n <= 80; ++n) Store(NumberedEntry(n, 100));
  BeginErrorTrace(sessions[0].history, 0);  // held now: 7 to 80
  for (uint32_t n = 81; n <= 160; ++n) Store(NumberedEntry(n, 100));
  EXPECT_EQ(trace.Text(), kBeginLine + Lines(1, 80) + kEndLine);
  EXPECT_EQ(sessions[0].history.mark, sessions[0].history.size);
}

// An error while the next entry has to wrap leaves the mark at the end of the
// older data; the trace still ends once those entries are printed.
TEST_F(HistoryTest, ErrorJustBeforeTheWrapEndsWithTheOlderEntries) {
  MakeHistorySession(8192);
  for (uint32_t n = 1; n <= 75; ++n) Store(NumberedEntry(n, 100));
  BeginErrorTrace(sessions[0].history, 0);
  EXPECT_EQ(sessions[0].history.mark, 75u * 108);
  for (uint32_t n = 76; n <= 200; ++n) Store(NumberedEntry(n, 100));
  EXPECT_EQ(trace.Text(), kBeginLine + Lines(1, 75) + kEndLine);
}

// An error while the history is empty marks the read position: the entries
// stored afterwards are printed as they are pushed out, once round the ring.
TEST_F(HistoryTest, ErrorInAnEmptyHistoryRunsOnceRound) {
  MakeHistorySession(8192);
  BeginErrorTrace(sessions[0].history, 0);
  EXPECT_EQ(sessions[0].history.mark, 0u);
  for (uint32_t n = 1; n <= 200; ++n) Store(NumberedEntry(n, 100));
  EXPECT_EQ(trace.Text(), kBeginLine + Lines(1, 75) + kEndLine);
}

TEST_F(HistoryTest, FlushCompletesARunningTraceAndIsQuietOtherwise) {
  MakeHistorySession(8192);
  for (uint32_t n = 1; n <= 10; ++n) Store(NumberedEntry(n, 100));
  FlushHistory(sessions[0].history, 0);
  EXPECT_EQ(trace.Text(), "");
  EXPECT_EQ(sessions[0].history.read, sessions[0].history.write);

  MakeHistorySession(8192);
  for (uint32_t n = 1; n <= 90; ++n) Store(NumberedEntry(n, 100));
  BeginErrorTrace(sessions[0].history, 0);
  for (uint32_t n = 91; n <= 95; ++n) Store(NumberedEntry(n, 100));
  FlushHistory(sessions[0].history, 0);
  EXPECT_EQ(trace.Text(), kBeginLine + Lines(17, 90) + kEndLine);
  EXPECT_EQ(sessions[0].history.read, sessions[0].history.write);
}

// The lines carry the tag of the moment: "[C:%d]" while the console
// messages go to standard error.
TEST_F(HistoryTest, LinesInTheStandardErrorTagForm) {
  MakeHistorySession(8192);
  sessions[0].handle = 7;
  selectedAdapters.handle[0] = 7;
  for (uint32_t n = 1; n <= 2; ++n) Store(NumberedEntry(n, 100));
  controlStream = stderr;
  BeginErrorTrace(sessions[0].history, 0);
  FlushHistory(sessions[0].history, 0);
  controlStream = stdout;
  EXPECT_EQ(trace.Text(), "[C:7] 0:0000:000 - ************ begin error trace ************\n" + EntryLine(1, "[C:7]") +
                              EntryLine(2, "[C:7]") + "[C:7] 0:0000:000 - ************ end error trace ************\n");
}

// Large entries in the smallest history: when the entry that wraps to 0 has
// to push out every other one, the ring starts afresh at 0.
TEST_F(HistoryTest, LargeEntriesThatEmptyTheSmallestHistory) {
  MakeHistorySession(8192);
  const AdapterSession& s = sessions[0];
  Store(NumberedEntry(1, 2992));  // span 3000
  Store(NumberedEntry(2, 2992));
  BeginErrorTrace(sessions[0].history, 0);
  Store(NumberedEntry(3, 2992));  // 2192 bytes left at the end: to 0, both others go
  EXPECT_EQ(s.history.read, 0u);
  EXPECT_EQ(s.history.write, 3000u);
  EXPECT_EQ(s.history.wrapEnd, 8192u);
  Store(NumberedEntry(4, 2992));
  Store(NumberedEntry(5, 100));
  std::vector<uint32_t> held;
  ASSERT_TRUE(HeldEntries(&held));
  EXPECT_EQ(held, (std::vector<uint32_t>{3, 4, 5}));
  EXPECT_EQ(trace.Text(), kBeginLine + Lines(1, 2) + kEndLine);
}

// Many entries of random spans with errors now and then: each entry held at
// an error is printed exactly once, in order, nothing else is printed, and
// the read position is never overtaken by the write position.
TEST_F(HistoryTest, RandomSpansPrintEveryHeldEntryOnceInOrder) {
  std::mt19937 random(20240611);
  for (uint32_t size : {8192u, 9216u, 16384u, 65536u}) {
    MakeHistorySession(size);
    StreamCapture capture;
    traceStream = capture.file;
    const AdapterSession& s = sessions[0];
    std::set<uint32_t> owed;  // entries held at some error
    uint32_t episodes = 0;
    uint32_t next = 1;
    for (; next <= 6000; ++next) {
      uint32_t kind = random() % 10;
      uint32_t dataLength = kind < 6 ? random() % 120 : kind < 8 ? random() % 1000 : 2400 + random() % 593;
      Store(NumberedEntry(next, dataLength));
      std::vector<uint32_t> held;
      ASSERT_TRUE(HeldEntries(&held)) << "size " << size << " entry " << next;
      ASSERT_FALSE(held.empty());
      // The history holds a run of the newest entries.
      ASSERT_EQ(held.back(), next);
      ASSERT_EQ(held.size(), held.back() - held.front() + 1);
      if (random() % 150 == 0) {
        if (s.history.mark == s.history.size) ++episodes;
        owed.insert(held.begin(), held.end());
        BeginErrorTrace(sessions[0].history, 0);
      }
    }
    FlushHistory(sessions[0].history, 0);
    ASSERT_EQ(s.history.mark, s.history.size);

    // Split the text into entry lines and frame lines.
    std::string text = capture.Text();
    std::vector<uint32_t> printed;
    uint32_t begins = 0, ends = 0;
    bool inside = false;
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      ASSERT_NE(end, std::string::npos);
      std::string line = text.substr(at, end + 1 - at);
      at = end + 1;
      if (line == kBeginLine) {
        ASSERT_FALSE(inside);
        inside = true;
        ++begins;
      } else if (line == kEndLine) {
        ASSERT_TRUE(inside);
        inside = false;
        ++ends;
      } else {
        ASSERT_TRUE(inside) << line;
        unsigned seconds = 0, milliseconds = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "[Ctrl 1] 0:%4u:%3u - ", &seconds, &milliseconds), 2) << line;
        printed.push_back(seconds * 1000 + milliseconds);
      }
    }
    EXPECT_FALSE(inside);
    EXPECT_EQ(begins, episodes);
    EXPECT_EQ(ends, episodes);
    EXPECT_GT(episodes, 5u);
    EXPECT_EQ(printed, std::vector<uint32_t>(owed.begin(), owed.end())) << "size " << size;
  }
}

// The shutdown flush on one thread, holding ProcessLock, while another keeps
// storing entries (and starting error traces) in the same history: the
// output stays whole and in order, every trace ends, and nothing is stored
// once the session is shutting down.
TEST_F(HistoryTest, FlushWhileAnotherThreadStores) {
  MakeHistorySession(8192);
  ProcessLockCreate();
  std::atomic<uint32_t> stored{0};
  std::thread storing([&] {
    for (uint32_t n = 1; n <= 20000; ++n) {
      Store(NumberedEntry(n, n % 200));
      if (n % 97 == 0) BeginErrorTrace(sessions[0].history, 0);
      stored = n;
    }
  });
  while (stored < 2000) std::this_thread::yield();
  ProcessLockTake();
  sessions[0].state = kShuttingDown;
  FlushHistory(sessions[0].history, 0);
  uint32_t atFlush = stored;
  std::string flushed = trace.Text();
  ProcessLockRelease();
  storing.join();

  EXPECT_EQ(trace.Text(), flushed);  // nothing after the flush
  EXPECT_EQ(sessions[0].history.read, sessions[0].history.write);
  EXPECT_EQ(sessions[0].history.mark, sessions[0].history.size);
  uint32_t last = 0;
  bool inside = false;
  size_t at = 0;
  while (at < flushed.size()) {
    size_t end = flushed.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    std::string line = flushed.substr(at, end + 1 - at);
    at = end + 1;
    if (line == kBeginLine || line == kEndLine) {
      ASSERT_EQ(inside, line == kEndLine);
      inside = !inside;
      continue;
    }
    unsigned seconds = 0, milliseconds = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "[Ctrl 1] 0:%4u:%3u - ", &seconds, &milliseconds), 2) << line;
    uint32_t n = seconds * 1000 + milliseconds;
    ASSERT_GT(n, last);
    ASSERT_LE(n, atFlush + 1);
    last = n;
  }
  EXPECT_FALSE(inside);
  EXPECT_GT(last, 0u);
}

}  // namespace
