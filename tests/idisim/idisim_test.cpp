// idisim itself: its scenario errors, the request log, the device socket and
// the delivery of indications, driven through the program's own transport.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "adapter/driver_channel.h"
#include "adapter/indication_queue.h"
#include "support/idisim_run.h"

// Runs idisim as a separate process on small scenario texts and compares its answers, request log,
// exit code and error text with exact values. This first test needs no client, since a malformed
// scenario ends idisim before it listens. The IdisimWire tests go through Connect, which starts
// idisim, points the driver transport at its socket and starts a watchdog on the request log.
// Scenario waits count the requests a test sends, so the number and order of calls in a test body
// decide when an indication or a close happens.
TEST(Idisim, MalformedScenarioLinesAreReportedWithFileAndLine) {
  struct Case {
    std::string scenario;
    std::string reason;
  } cases[] = {
      {"adapter handle=1\nbogus 1\n", ":2: unknown directive 'bogus'\n"},
      {"adapter type=3\n", ":1: adapter without handle=\n"},
      {"# comment\n\nadapter handle=1 name=\"" + std::string(33, 'n') + "\"\n", ":3: name longer than 32 bytes\n"},
      {"adapter handle=1 type=256\n", ":1: bad number for type: '256'\n"},
      {"fail frobnicate 5\n", ":1: unknown operation 'frobnicate'\n"},
      {"fail register 0\n", ":1: bad status '0' (not 0)\n"},
      {"indicate 0\n", ":1: odd number of hex digits in '0'\n"},
      {"indicate zz\n", ":1: not hex: 'zz'\n"},
      {"wait forever\n", ":1: usage: wait requests N | wait reads N | wait delivered | wait OPERATION N\n"},
      {"adapter handle=1 name=\"open\n", ":1: unterminated quoted text\n"},
      {"stray long-reply queue-read 1 4\n", ":1: not a request operation: 'queue-read'\n"},
      {"withhold register 0\n", ":1: usage: withhold OPERATION N (a request operation, N from 1)\n"},
      {"indicate " + std::string(2 * 3009, 'a') + "\n", ":1: indication longer than 3008 bytes\n"},
  };
  for (const Case& c : cases) {
    std::string dir = MakeTempDirectory();
    std::string path = dir + "/bad.txt";
    WriteFileText(path, c.scenario);
    ProcessResult r = RunProcess({BinaryPath("idisim"), "--device", dir + "/dev", path});
    EXPECT_EQ(r.exitCode, 2) << c.scenario;
    // Comparing the whole stream means a second message would fail the test as well.
    EXPECT_EQ(r.err, "idisim: " + path + c.reason);
    struct stat info;
    EXPECT_NE(stat((dir + "/dev").c_str(), &info), 0);  // never listened
  }
}

// These tests wait inside the program's own transport, where no helper wait
// looks for a stall: a watchdog closes the device once idisim has received
// nothing for a few seconds, so that a wait that would never end fails at once.
class TransportWatchdog {
 public:
  void Start(const std::string& log) {
    // The path is captured by value because the thread outlives this call, and the caller's string
    // may not.
    thread_ = std::thread([this, log] {
      size_t size = 0;
      auto changed = std::chrono::steady_clock::now();
      while (!stop_.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        struct stat info;
        // A log that cannot be read counts as empty, so the 3 s also run out when no request ever
        // arrives.
        size_t now = stat(log.c_str(), &info) == 0 ? static_cast<size_t>(info.st_size) : 0;
        if (now != size) {
          size = now;
          changed = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - changed > std::chrono::seconds(3)) {
          ADD_FAILURE() << "the transport waits and idisim has received nothing for 3 s; its request log:\n"
                        << ReadFileText(log);
          // Closing makes the blocked wait in the test thread return with an error; the failure is
          // recorded first, with the log as it stood.
          VxD_Close();
          return;
        }
      }
    });
  }
  // Connect may fail before Start is reached, so the thread may not exist. A running one must be
  // joined here, because destroying a joinable std::thread terminates the program.
  ~TransportWatchdog() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
  std::atomic<bool> stop_{false};
};

class IdisimWire : public testing::Test {
 protected:
  // idisim has to listen before the device is opened, and the variable has to name its socket by
  // then. The function returns void because the ASSERT macros leave it with a plain return.
  void Connect(const std::string& scenario) {
    ASSERT_TRUE(sim_.Start(scenario));
    setenv("ORVEL_IDI_DEVICE", sim_.Device().c_str(), 1);
    SetDriverTransport(PlatformDriverTransport());
    ASSERT_EQ(VxD_Open(kIdiDevicePath), 0);
    watchdog_.Start(sim_.LogPath());
  }
  // Some tests, and the watchdog, have closed the device already; this is then a repeated close.
  void TearDown() override { VxD_Close(); }
  // Members are destroyed in reverse order, so the watchdog's thread is joined before the run
  // whose log it reads goes away.
  IdisimRun sim_;
  TransportWatchdog watchdog_;
};

TEST_F(IdisimWire, OperationsAnswersAndTheRequestLog) {
  // The failure is tied to handle 9, so the same operation on handle 2 still succeeds below.
  Connect("adapter handle=2 type=3 channels=30 name=\"Card\"\nfail get-last-rc 31 handle=9\n");
  struct stat info;
  ASSERT_EQ(stat(sim_.Device().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  EXPECT_EQ(IDI_Register(), 0);
  uint8_t descriptors[640] = {};
  uint32_t count = 0;
  EXPECT_EQ(IDI_GetHandles(descriptors, &count), 0);
  ASSERT_EQ(count, 1u);
  // The scenario's type 3, channels 30 and handle 2 appear as bytes 0, 1 and 4.
  const uint8_t descriptor[8] = {3, 30, 0x80, 0, 2, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(descriptors, descriptor, 8));
  char name[32];
  // Filled with x so that the zero after Card can only come from the call.
  std::memset(name, 'x', sizeof name);
  EXPECT_EQ(IDI_GetAdapterName(2, name), 0);
  EXPECT_EQ(std::string(name, 5), std::string("Card\0", 5));

  // Byte 0 is logged as the code, byte 1 as the id, and byte 4 holds the payload length: 8 + 1 = 9
  // bytes here, 8 + 14 = 22 in the read below.
  const uint8_t assign[9] = {1, 0xE0, 0, 0, 1, 0, 0, 0, 0};
  EXPECT_EQ(IDI_SendRequest(2, assign, sizeof assign), 0);
  uint8_t record[4] = {};
  EXPECT_EQ(IDI_GetLastRC(2, record), 0);
  EXPECT_EQ(record[2], 0xEF);
  EXPECT_NE(record[0], 0);
  // The id is the one idisim handed out in the return code, not the 0xE0 used for the assign.
  const uint8_t read[22] = {2, record[0], 0, 0, 14, 0, 0, 0, 0x7F, 11, 0x80, 0, 0, 0, 0, 5, 'T', 'r', 'a', 'c', 'e', 0};
  IDI_SendRequest(2, read, sizeof read);
  EXPECT_EQ(IDI_GetLastRC(9, record), 31);

  char id[3];
  snprintf(id, sizeof id, "%02x", record[0]);
  // The refused GetLastRC on handle 9 is logged too, while opening the device leaves no line.
  EXPECT_EQ(sim_.Log(),
            "Register\nGetHandles\nGetAdapterName handle=2\n"
            "SendRequest handle=2 code=01 id=e0 payload=00\n"
            "GetLastRC handle=2\n"
            "SendRequest handle=2 code=02 id=" +
                std::string(id) +
                " payload=7f0b8000000000055472616365" + "00\n"
                "GetLastRC handle=9\n");
}

TEST_F(IdisimWire, IndicationsCompleteReadsInQueueOrderWithTheirBytes) {
  // The indications are queued only after the 4th read: the reads stay
  // pending until then.
  Connect(
      "adapter handle=1\n"
      "wait queue-read 4\n"
      "indicate 04 00 00 00 00 00 01 00 aa\n"
      "indicate 02000000000001007f\n"
      "wait requests 6\n"
      "indicate 03 00 00 00 00 00 01 00 bb\n");
  for (uint32_t slot = 0; slot < 4; ++slot) ASSERT_EQ(IDI_QueueRead(0, slot), kStatusPending);
  uint32_t bytes = 0;
  ASSERT_EQ(DriverWaitRead(0, &bytes), 0);
  EXPECT_EQ(bytes, 9u);
  EXPECT_EQ(indicationQueue[0].buffer[0], 4);
  EXPECT_EQ(indicationQueue[0].buffer[8], 0xaa);
  EXPECT_EQ(indicationQueue[0].buffer[9], 0);  // the rest of the slot is zero
  ASSERT_EQ(DriverWaitRead(1, &bytes), 0);
  EXPECT_EQ(indicationQueue[1].buffer[0], 2);
  // The third one waits for the 6th request; a re-queue of slot 0 is the 5th.
  EXPECT_EQ(IDI_QueueRead(0, 0), kStatusPending);
  EXPECT_EQ(IDI_Register(), 0);
  // Slot 2 completes, not the re-queued slot 0, because its read has been pending longer.
  ASSERT_EQ(DriverWaitRead(2, &bytes), 0);
  EXPECT_EQ(indicationQueue[2].buffer[8], 0xbb);
  // Closing the device ends the reads still pending.
  VxD_Close();
  EXPECT_NE(DriverWaitRead(3, &bytes), 0);
  EXPECT_EQ(sim_.Finish().exitCode, 0);
}

// An indication of the longest length fills a read slot exactly.
TEST_F(IdisimWire, IndicationOfTheLongestLengthFillsTheSlot) {
  // One byte 04, 3006 bytes cc and one byte 5d make 3008, so cc ends at index 3006 and 5d is the
  // last byte, at 3007.
  Connect("adapter handle=1\nwait queue-read 1\nindicate 04 " + std::string(2 * 3006, 'c') + " 5d\n");
  ASSERT_EQ(IDI_QueueRead(0, 0), kStatusPending);
  uint32_t bytes = 0;
  ASSERT_EQ(DriverWaitRead(0, &bytes), 0);
  EXPECT_EQ(bytes, 3008u);
  EXPECT_EQ(indicationQueue[0].buffer[0], 4);
  EXPECT_EQ(indicationQueue[0].buffer[3006], 0xcc);
  EXPECT_EQ(indicationQueue[0].buffer[3007], 0x5d);
}

TEST_F(IdisimWire, OneClientAtATime) {
  Connect("adapter handle=1\n");
  // A connect can succeed before the server accepts it; a completed request proves that idisim has
  // taken this client.
  EXPECT_EQ(IDI_Register(), 0);  // served: the first client is in
  int second = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, sim_.Device().c_str(), sizeof address.sun_path - 1);
  EXPECT_NE(connect(second, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(second);
  EXPECT_EQ(IDI_Register(), 0);  // and still served
}

TEST_F(IdisimWire, RefusedReadsAndDeviceClosedByTheScenario) {
  // Only the second read is refused. It still counts towards the wait for three, since the test
  // queues no more than three before it expects the close.
  Connect("adapter handle=1\nfail queue-read 21 from=2 times=1\nwait queue-read 3\nclose\n");
  EXPECT_EQ(IDI_QueueRead(0, 0), kStatusPending);
  EXPECT_EQ(IDI_QueueRead(0, 1), 21);
  EXPECT_EQ(IDI_QueueRead(0, 2), kStatusPending);
  uint32_t bytes = 0;
  EXPECT_NE(DriverWaitRead(0, &bytes), 0);  // the connection was closed
  EXPECT_NE(IDI_Register(), 0);
  EXPECT_EQ(sim_.Finish().exitCode, 0);
}
