// Text that needs escaping, through every output form of vorn-decode and
// back through a real parser: a display, called-party digits and a text
// record with <, &, ", \, control bytes, bytes above 0x7F and a closing
// script tag, read back by python's json (--json, --calls=json), tshark
// (the packet comments of --pcapng) and Chromium (--report), each compared
// with the console text of the same entries (round_trip_check.py).
#include <gtest/gtest.h>

#include "support/decode_test_support.h"

using namespace decodetest;

namespace {

Bytes SigEntry(bool sent, const Bytes& message, uint32_t time) {
  Bytes body = U16(sent ? 32 : 16) + U16(0) + message;
  return Entry(kRecordSignallingPart, 2, U16(1) + U16(static_cast<uint32_t>(body.size())) + body, time);
}

Bytes Ie(uint8_t identifier, const Bytes& contents) {
  return U8(identifier) + U8(static_cast<uint32_t>(contents.size())) + contents;
}

}  // namespace

TEST(RoundTrip, EscapedTextReadBackByJsonTsharkAndTheBrowser) {
  const Bytes hostile = Bytes("<b>&amp;\"q\"\\~~!") + "\x01\x1f\x7f\x80\xe9\xff" + "</script>";
  // The digits print as characters on the console, in the report and the
  // comments (the display as hex): "&lt;" must stay those four characters.
  const Bytes digits = Bytes("12<&lt;&\"\\") + "\x01\x7f\xe9";
  const Bytes record = Bytes("<i>&\"\\ ") + "\x02\x7f\xfc</script>";
  Bytes setup = Hex("08 01 01 05") + Ie(0x04, Hex("88 90")) + Ie(0x18, Hex("89")) + Ie(0x28, hostile) +
                Ie(0x70, Hex("80") + digits);
  std::vector<Bytes> entries = {SigEntry(true, setup, 1000), SigEntry(false, Hex("08 01 81 02 18 01 89"), 1100),
                                SigEntry(false, Hex("08 01 81 07"), 1200), Entry(kRecordText, 0, record + '\0', 1300),
                                SigEntry(true, Hex("08 01 01 45 08 02 80 90"), 2000),
                                SigEntry(false, Hex("08 01 81 4d"), 2100), SigEntry(true, Hex("08 01 01 5a"), 2200)};
  std::string dir = MakeTempDirectory();
  std::string capture = dir + "/hostile.pcap";
  Bytes file = CaptureHeader();
  for (const Bytes& e : entries) file += CaptureRecord({1, e});
  WriteFileText(capture, file);

  struct {
    std::vector<std::string> arguments;
    std::string output;  // standard output kept in this file; "" for none
  } runs[] = {
      {{capture}, "plain.txt"},
      {{"--json", capture}, "entries.json"},
      {{"--calls=json", capture}, "calls.json"},
      {{"--pcapng", dir + "/export.pcapng", "--all", capture}, ""},
      {{"--report", dir + "/report.html", capture}, ""},
  };
  for (const auto& run : runs) {
    std::vector<std::string> argv = {BinaryPath("vorn-decode")};
    argv.insert(argv.end(), run.arguments.begin(), run.arguments.end());
    ProcessResult r = RunProcess(argv);
    ASSERT_EQ(r.exitCode, 0) << run.arguments[0] << ": " << r.err;
    if (!run.output.empty()) WriteFileText(dir + "/" + run.output, r.out);
  }
  WriteFileText(dir + "/expect.json", "{\"texts\": {\"display\": \"" + HexText(hostile) + "\", \"digits\": \"" +
                                          HexText(digits) + "\", \"record\": \"" + HexText(record) + "\"}}");
  ProcessResult check =
      RunProcess({"/usr/bin/env", "python3", std::string(VORN_SOURCE_DIR) + "/tests/pictures/round_trip_check.py", dir});
  if (check.exitCode == 2) GTEST_SKIP() << check.out;
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}
