// idisim's TCP listener: the same frames, request log and one-client rule as
// on the device socket, on the loopback address only.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "adapter/driver_channel.h"
#include "platform/posix/idi_wire.h"
#include "support/run_process.h"

namespace {

// idisim on a scenario with --listen tcp:0; the port it announced.
struct TcpSim {
  std::string directory = MakeTempDirectory();
  StartedProcess process;
  // Stays 0 until Start has read the announced port.
  int port = 0;

  // Port 0 lets the system pick a free one, so parallel runs do not collide. The number is known
  // only from the line on the error stream, which is polled until it parses.
  bool Start(const std::string& scenario) {
    WriteFileText(directory + "/scenario.txt", scenario);
    process = StartProcess({BinaryPath("idisim"), "--listen", "tcp:0", "--log", directory + "/requests.log",
                            directory + "/scenario.txt"});
    return WaitUntil([&] {
      return std::sscanf(ReadFileText(process.errPath).c_str(), "idisim: listening on 127.0.0.1:%d", &port) == 1;
    });
  }
  // The caller owns the returned descriptor and closes it; -1 means the connection was refused.
  int Connect() const {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(fd);
      return -1;
    }
    return fd;
  }
};

// Sends a request header with no data after it. The operation and argument travel inside the
// encoded control block, the tag comes back in the answer, and outputLength is the size of the
// caller's output buffer.
void SendFrame(int fd, uint32_t kind, uint32_t tag, uint32_t flags, uint32_t operation, uint32_t argument,
               uint32_t outputLength) {
  WireRequestHeader header;
  header.kind = kind;
  header.tag = tag;
  header.flags = flags;
  IoctlControlBlock block;
  block.operation = operation;
  block.argument = argument;
  EncodeControlBlock(block, header.control);
  header.outputLength = outputLength;
  uint8_t bytes[kWireRequestHeaderSize];
  WireEncodeRequest(header, bytes);
  ASSERT_EQ(send(fd, bytes, sizeof bytes, 0), static_cast<ssize_t>(sizeof bytes));
}

// One answer frame; its data bytes in data.
WireAnswerHeader ReceiveAnswer(int fd, std::string* data) {
  uint8_t head[kWireAnswerHeaderSize];
  WireAnswerHeader answer;
  // On a short read or a closed connection the default header is returned and data keeps its old
  // content.
  if (recv(fd, head, sizeof head, MSG_WAITALL) != static_cast<ssize_t>(sizeof head)) return answer;
  WireDecodeAnswer(MakeByteView(head, sizeof head), &answer);
  // Resizing also clears the bytes of an earlier answer when this one carries none.
  data->assign(answer.count, '\0');
  if (answer.count) recv(fd, data->data(), answer.count, MSG_WAITALL);
  return answer;
}

}  // namespace

// Speaks the frames by hand instead of using the transport, so the tags and kinds themselves can
// be checked.
TEST(IdisimTcp, FramesRequestLogAndOneClient) {
  TcpSim sim;
  ASSERT_TRUE(sim.Start("adapter handle=7 name=\"Card\"\nwait queue-read 1\nindicate 04000000000001002a\n"));
  int fd = sim.Connect();
  ASSERT_GE(fd, 0);
  std::string data;
  SendFrame(fd, kWireRequest, 41, 0, kOpGetAdapterName, 7, 32);
  WireAnswerHeader reply = ReceiveAnswer(fd, &data);
  EXPECT_EQ(reply.kind, kWireReply);
  EXPECT_EQ(reply.tag, 41u);
  EXPECT_EQ(reply.status, 0u);
  // The name is padded with zeros to the 32 bytes asked for: 4 + 28.
  EXPECT_EQ(data, std::string("Card") + std::string(28, '\0'));

  // A second client finds nobody listening; the first is still served.
  int second = sim.Connect();
  EXPECT_LT(second, 0);
  if (second >= 0) close(second);

  // The flag asks for a separate answer on how the read started. The scenario sends its indication
  // only after this read, so the pending status comes first and the completion second.
  SendFrame(fd, kWireRead, 5, kWireWantStatus, kOpQueueRead, 0, kIndicationSlotBytes);
  WireAnswerHeader start = ReceiveAnswer(fd, &data);
  EXPECT_EQ(start.kind, kWireReadStatus);
  EXPECT_EQ(start.status, static_cast<uint32_t>(kStatusPending));
  WireAnswerHeader completion = ReceiveAnswer(fd, &data);
  EXPECT_EQ(completion.kind, kWireCompletion);
  EXPECT_EQ(completion.tag, 5u);
  // The length is given because the text contains zero bytes, at which a plain literal would end.
  EXPECT_EQ(data, std::string("\x04\0\0\0\0\0\x01\0\x2a", 9));
  // idisim ends with its client, so the wait below needs this close first.
  close(fd);
  EXPECT_EQ(WaitProcess(sim.process).exitCode, 0);
  // The second connection attempt left nothing in the log.
  EXPECT_EQ(ReadFileText(sim.directory + "/requests.log"), "GetAdapterName handle=7\nQueueRead\n");
}

TEST(IdisimTcp, OnlyTheLoopbackAddress) {
  std::string directory = MakeTempDirectory();
  WriteFileText(directory + "/scenario.txt", "adapter handle=1\n");
  // Two addresses other than loopback, the IPv6 loopback, a port above 65535 and a missing port:
  // each must be refused.
  for (const char* listenAddress : {"tcp:0.0.0.0:0", "tcp:192.168.1.1:4000", "tcp:::1:0", "tcp:70000", "tcp:"}) {
    ProcessResult r = RunProcess({BinaryPath("idisim"), "--listen", listenAddress, directory + "/scenario.txt"});
    EXPECT_EQ(r.exitCode, 2) << listenAddress;
    // The message quotes the argument as given, and no listening line may appear beside it.
    EXPECT_NE(r.err.find(std::string("--listen ") + listenAddress + ":"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("listening"), std::string::npos) << listenAddress;
  }
}
