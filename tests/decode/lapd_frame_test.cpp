// The LAPD frame reader at its boundaries: the frame's length on each side
// of the address, the control field and the first message octet; the SAPI
// mask on each side of SAPI 0; the C/R bit read by the side that sent it.
#include <gtest/gtest.h>

#include <string>

#include "common/field_out.h"
#include "decode/lapd_frame.h"
#include "support/hex_bytes.h"

namespace {

ByteView View(const std::vector<uint8_t>& bytes) {
  return MakeByteView(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

}  // namespace

TEST(LapdFrame, MessageAtTheBoundaries) {
  struct {
    const char* what;
    const char* frame;
    bool carries;
    int messageAt;  // offset of the message in the frame
    uint32_t messageSize;
  } cases[] = {
      {"address only", "00 01", false, 0, 0},
      {"I frame, one control octet", "00 01 00", true, 4, 0},
      {"I frame, both control octets", "00 01 00 00", true, 4, 0},
      {"I frame, one message octet", "00 01 00 00 08", true, 4, 1},
      {"UI frame without message", "00 01 03", true, 3, 0},
      {"UI frame, one message octet", "00 01 03 08", true, 3, 1},
      {"UI frame with the P bit", "00 01 13 08", true, 3, 1},
      {"SAPI 0 with C/R and EA bits", "03 01 03 08", true, 3, 1},
      {"SAPI 1", "04 01 03 08", false, 0, 0},
      {"SAPI 63", "fc 01 03 08", false, 0, 0},
      {"SABME", "00 01 7f 08", false, 0, 0},
      {"RR", "00 01 01 02 08", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> frame = HexToBytes(c.frame);
    ByteView message{};
    ASSERT_EQ(LapdFrameMessage(View(frame), &message), c.carries);
    if (!c.carries) continue;
    EXPECT_EQ(message.size, c.messageSize);
    if (message.size) {
      EXPECT_EQ(message.data - frame.data(), c.messageAt);
    }
  }
}

// Q.921 3.3.2: a command of the user side and a response of the network
// side carry C/R 0; the other two carry 1. Each frame kind with each value.
TEST(LapdFrame, SenderByCommandOrResponseAndTheCrBit) {
  struct {
    const char* frame;
    LapdSender sender;
  } cases[] = {
      {"00 01 00 00", kLapdSenderUser},     {"02 01 00 00", kLapdSenderNetwork},  // I: command
      {"00 01 03", kLapdSenderUser},        {"02 01 03", kLapdSenderNetwork},     // UI: command
      {"00 01 7f", kLapdSenderUser},        {"02 01 6f", kLapdSenderNetwork},     // SABME
      {"00 01 53", kLapdSenderUser},        {"02 01 43", kLapdSenderNetwork},     // DISC
      {"00 01 73", kLapdSenderNetwork},     {"02 01 63", kLapdSenderUser},        // UA: response
      {"00 01 1f", kLapdSenderNetwork},     {"02 01 0f", kLapdSenderUser},        // DM
      {"00 01 97", kLapdSenderNetwork},     {"02 01 87", kLapdSenderUser},        // FRMR
      {"00 01 01 00", kLapdSenderUnknown},  {"02 01 05 00", kLapdSenderUnknown},  // RR, RNR: either
      {"00 01 af", kLapdSenderUnknown},     {"02 01 bf", kLapdSenderUnknown},     // XID: either
      {"00 01", kLapdSenderUnknown},        {"00", kLapdSenderUnknown},           // no control field
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> frame = HexToBytes(c.frame);
    EXPECT_EQ(LapdSenderOf(View(frame)), c.sender) << c.frame;
  }
}

// The control field's line names the frame kind, its P or F bit (P for a
// command and for every I frame, F for a response) and its numbers.
TEST(LapdFrame, ControlFieldLineOfEveryFrameKind) {
  struct {
    const char* frame;
    bool sent;
    const char* line;
  } cases[] = {
      {"00 01 00 00", true, "Control field: I, N(R)=0, N(S)=0 (0x0000)"},
      {"02 01 0a 07", true, "Control field: I P, N(R)=3, N(S)=5 (0x070a)"},
      {"00 01 01 03", false, "Control field: S F, func=RR, N(R)=1 (0x0301)"},
      {"00 01 05 03", true, "Control field: S P, func=RNR, N(R)=1 (0x0305)"},
      {"02 01 09 02", true, "Control field: S, func=REJ, N(R)=1 (0x0209)"},
      {"00 01 7f", true, "Control field: U P, func=SABME (0x007f)"},
      {"00 01 53", true, "Control field: U P, func=DISC (0x0053)"},
      {"02 01 73", true, "Control field: U F, func=UA (0x0073)"},
      {"02 01 0f", true, "Control field: U, func=DM (0x000f)"},
      {"00 01 03", true, "Control field: U, func=UI (0x0003)"},
      {"02 01 87", true, "Control field: U, func=FRMR (0x0087)"},
      {"00 01 af", true, "Control field: U, func=XID (0x00af)"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> frame = HexToBytes(c.frame);
    TextOut text;
    FieldOut out;
    out.mode = kFieldsLines;
    out.text = &text;
    LapdFields(out, View(frame), c.sent);
    std::string lines(text.buffer, text.length);
    EXPECT_NE(lines.find("\n" + std::string(c.line) + "\n"), std::string::npos) << c.frame << lines;
  }
  std::vector<uint8_t> cut = HexToBytes("00 01 00");
  TextOut text;
  FieldOut out;
  out.mode = kFieldsLines;
  out.text = &text;
  LapdFields(out, View(cut), true);
  EXPECT_NE(std::string(text.buffer, text.length).find("\n[truncated]"), std::string::npos);
}
