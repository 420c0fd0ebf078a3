// vorn-decode --pcapng: the blocks of the written file (section header, one
// interface per controller and link type, the packets with their headers,
// times and directions), the count of entries left out, and the failures.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "scenario.h"

using namespace exporttest;

namespace {

struct Block {
  uint32_t type;
  Bytes body;  // between the leading and the trailing length
};

uint32_t Le32(const Bytes& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(b[at + 3]) << 24;
}

std::vector<Block> ReadBlocks(const std::string& path) {
  std::string text = ReadFileText(path);
  Bytes file(text.begin(), text.end());
  std::vector<Block> blocks;
  size_t at = 0;
  while (at + 12 <= file.size()) {
    uint32_t length = Le32(file, at + 4);
    if (length < 12 || length % 4 || at + length > file.size() || Le32(file, at + length - 4) != length) {
      ADD_FAILURE() << "bad block at " << at;
      break;
    }
    blocks.push_back({Le32(file, at), Bytes(file.begin() + at + 8, file.begin() + at + length - 4)});
    at += length;
  }
  EXPECT_EQ(at, file.size());
  return blocks;
}

// The value of an option in an option list.
std::string Option(const Bytes& body, size_t at, uint16_t code) {
  while (at + 4 <= body.size()) {
    uint16_t c = static_cast<uint16_t>(body[at] | body[at + 1] << 8);
    uint16_t n = static_cast<uint16_t>(body[at + 2] | body[at + 3] << 8);
    if (c == 0) break;
    if (c == code) return std::string(body.begin() + at + 4, body.begin() + at + 4 + n);
    at += 4 + (n + 3u) / 4u * 4u;
  }
  return "";
}

struct Exported {
  std::string out;
  ProcessResult result;
  std::vector<Block> blocks;
};

Exported Export(const std::vector<Record>& records, const std::vector<std::string>& options = {}) {
  std::string dir = MakeTempDirectory();
  std::string in = dir + "/trace.pcap";
  std::string out = dir + "/trace.pcapng";
  EXPECT_TRUE(WriteCapture(in, records));
  Exported e;
  e.out = out;
  std::vector<std::string> argv = {BinaryPath("vorn-decode"), "--pcapng", out};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(in);
  e.result = RunProcess(argv);
  e.blocks = ReadBlocks(out);
  std::remove(in.c_str());
  std::remove(out.c_str());
  std::remove(dir.c_str());
  return e;
}

}  // namespace

TEST(PcapngExport, BlocksOfSeveralCalls) {
  Exported e = Export(SeveralCalls());
  ASSERT_EQ(e.result.exitCode, 0) << e.result.err;
  EXPECT_EQ(e.result.err, "vorn-decode: " + e.out + ": 24 D-channel frames, 24 signalling messages; 4 entries left out\n");
  ASSERT_FALSE(e.blocks.empty());
  EXPECT_EQ(e.blocks[0].type, 0x0A0D0D0Au);
  EXPECT_EQ(Le32(e.blocks[0].body, 0), 0x1A2B3C4Du);

  std::vector<std::pair<uint16_t, std::string>> interfaces;  // link type, name
  std::vector<Block> packets;
  for (const Block& b : e.blocks) {
    if (b.type == 1) {
      interfaces.push_back({static_cast<uint16_t>(b.body[0] | b.body[1] << 8), Option(b.body, 8, 2)});
      EXPECT_EQ(Option(b.body, 8, 9), std::string(1, '\x09'));  // nanosecond time stamps
    }
    if (b.type == 6) packets.push_back(b);
  }
  std::vector<std::pair<uint16_t, std::string>> expected = {
      {177, "Ctrl 1 D-channel"}, {252, "Ctrl 1 signalling"}, {177, "Ctrl 2 D-channel"}, {252, "Ctrl 2 signalling"}};
  EXPECT_EQ(interfaces, expected);
  ASSERT_EQ(packets.size(), 48u);

  // The first SETUP, sent by the adapter at 1700000001.000 s: as a LAPD frame
  // behind the pseudo-header, and as the layer-3 message behind the tag of the
  // Q.931 dissector.
  Bytes setup = Hex("08 01 01 05 04 03 80 90 a3 18 01 83 6c 09 01 80 34 39 33 30 31 32 33 70 08 81 35 35 35 30 30 30 31");
  const Bytes& frame = packets[0].body;
  EXPECT_EQ(Le32(frame, 0), 0u);
  uint64_t ns = static_cast<uint64_t>(Le32(frame, 4)) << 32 | Le32(frame, 8);
  EXPECT_EQ(ns, 1700000001000000000ull);
  uint32_t captured = Le32(frame, 12);
  EXPECT_EQ(captured, 16 + 4 + setup.size());
  EXPECT_EQ(Le32(frame, 16), captured);
  Bytes lapd = Hex("00 04 00 00 00 00 00 00 00 00 00 00 00 00 00 30 00 81 00 00");
  lapd.insert(lapd.end(), setup.begin(), setup.end());
  EXPECT_EQ(Bytes(frame.begin() + 20, frame.begin() + 20 + captured), lapd);
  EXPECT_EQ(Option(frame, 20 + (captured + 3) / 4 * 4, 2), std::string("\x02\0\0\0", 4));  // outbound

  const Bytes& message = packets[1].body;
  EXPECT_EQ(Le32(message, 0), 1u);
  captured = Le32(message, 12);
  Bytes pdu = Hex("00 0c 00 04 71 39 33 31 00 00 00 00");
  pdu.insert(pdu.end(), setup.begin(), setup.end());
  EXPECT_EQ(Bytes(message.begin() + 20, message.begin() + 20 + captured), pdu);

  // The CALL PROCEEDING that follows was received: packet type 0, inbound.
  EXPECT_EQ(packets[2].body[21], 0x00);
  EXPECT_EQ(Option(packets[2].body, 20 + (Le32(packets[2].body, 12) + 3) / 4 * 4, 2), std::string("\x01\0\0\0", 4));
  // The DISCONNECT traced in two parts is one packet of the whole message.
  const Bytes& disconnect = packets[11].body;
  EXPECT_EQ(Bytes(disconnect.begin() + 32, disconnect.begin() + 32 + 8), Hex("08 01 81 45 08 02 80 91"));
}

// Each packet carries VORN's text of its entry as its comment; --no-comments
// writes the same packets without them, as the export did before comments.
TEST(PcapngExport, CommentsAndNoComments) {
  std::vector<Record> records = SeveralCalls();
  Exported with = Export(records);
  Exported without = Export(records, {"--no-comments"});
  ASSERT_EQ(with.result.exitCode, 0) << with.result.err;
  ASSERT_EQ(without.result.exitCode, 0) << without.result.err;
  EXPECT_EQ(without.result.err.substr(without.result.err.rfind(": ")),
            with.result.err.substr(with.result.err.rfind(": ")));
  ASSERT_EQ(with.blocks.size(), without.blocks.size());
  std::vector<std::string> comments;
  for (size_t i = 0; i < with.blocks.size(); ++i) {
    const Block &a = with.blocks[i], &b = without.blocks[i];
    ASSERT_EQ(a.type, b.type);
    if (a.type != 6) {
      EXPECT_EQ(a.body, b.body);
      continue;
    }
    size_t options = 20 + (Le32(a.body, 12) + 3) / 4 * 4;
    EXPECT_EQ(Bytes(a.body.begin(), a.body.begin() + options), Bytes(b.body.begin(), b.body.begin() + options));
    EXPECT_EQ(Option(a.body, options, 2), Option(b.body, options, 2));  // the direction flags
    EXPECT_EQ(Option(b.body, options, 1), "");
    comments.push_back(Option(a.body, options, 1));
    EXPECT_EQ(comments.back().rfind("[Ctrl ", 0), 0u);
  }
  ASSERT_EQ(comments.size(), 48u);
  // The busy call's DISCONNECT: the frame's line, and the message with its decode.
  size_t busy = 0;
  for (size_t i = 0; i < comments.size(); ++i)
    if (comments[i].find("User busy") != std::string::npos) busy = i;
  ASSERT_GT(busy, 0u);
  EXPECT_EQ(comments[busy - 1].substr(0, 32), "[Ctrl 1] 0:0001:500 - D-R(012) 0");
  EXPECT_EQ(comments[busy],
            "[Ctrl 1] 0:0001:500 - SIG-R(008) 08 01 81 45 08 02 80 91\n"
            "                     Q.931  CR81 DISC\n"
            "                            Cause 80 91 'User busy'");
}

// A frame whose entry holds fewer bytes than it announces keeps its announced
// length as the packet's original length.
TEST(PcapngExport, CutFrameKeepsItsLength) {
  Bytes entry = Frame(0, false, Hex("02 81 00 00 08 01 81 0d"));
  entry[8] = 40;  // announces 40 bytes
  Exported e = Export({{1, 5, 0, entry}});
  ASSERT_EQ(e.result.exitCode, 0) << e.result.err;
  ASSERT_EQ(e.blocks.size(), 3u);
  EXPECT_EQ(Le32(e.blocks[2].body, 12), 16u + 8u);
  EXPECT_EQ(Le32(e.blocks[2].body, 16), 16u + 40u);
}

TEST(PcapngExport, StandardOutputAndFailures) {
  std::string dir = MakeTempDirectory();
  std::string in = dir + "/trace.pcap";
  std::string out = dir + "/out.pcapng";
  ASSERT_TRUE(WriteCapture(in, SeveralCalls()));

  ProcessResult r = RunProcess({BinaryPath("vorn-decode"), "--pcapng", dir + "/no/such/dir/out.pcapng", in});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "vorn-decode: cannot create " + dir + "/no/such/dir/out.pcapng (No such file or directory)\n");

  // A fault in the second file: the partial output is removed.
  r = RunProcess({BinaryPath("vorn-decode"), "--pcapng", out, in, dir + "/missing.pcap"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "vorn-decode: " + dir + "/missing.pcap: offset 0: cannot open file (No such file or directory)\n");
  EXPECT_EQ(std::fopen(out.c_str(), "rb"), nullptr);

  // "-" is standard output.
  r = RunProcess({BinaryPath("vorn-decode"), "--pcapng", "-", in});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, 4), std::string("\x0a\x0d\x0d\x0a", 4));
  EXPECT_EQ(r.err, "vorn-decode: -: 24 D-channel frames, 24 signalling messages; 4 entries left out\n");

  // The output must not overwrite an input.
  r = RunProcess({BinaryPath("vorn-decode"), "--pcapng", in, in});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "vorn-decode: " + in + " is one of the input files\n");
  EXPECT_EQ(RunProcess({BinaryPath("vorn-decode"), "--calls", in}).exitCode, 0);

  r = RunProcess({BinaryPath("vorn-decode"), "--pcapng", out});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("usage: vorn-decode"), std::string::npos);
  // The export's options need the export.
  r = RunProcess({BinaryPath("vorn-decode"), "--all", in});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "vorn-decode: --all and --no-comments go with --pcapng OUT");
  std::remove(in.c_str());
  std::remove(dir.c_str());
}

// A failed export never removes what stands at OUT: a device node is kept
// (the null device here; as root a bad input once removed /dev/null itself),
// and a regular file keeps its old contents, with no temporary file left.
TEST(PcapngExport, FailureLeavesTheOutputsNameAlone) {
  std::string dir = MakeTempDirectory();
  std::string in = dir + "/trace.pcap", bad = dir + "/bad.pcap";
  ASSERT_TRUE(WriteCapture(in, SeveralCalls()));
  WriteFileText(bad, "not a capture");
  std::string device = dir + "/fakenull";
  // Without the right to make a device node, a link to the null device.
  if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    ASSERT_EQ(symlink("/dev/null", device.c_str()), 0);
  }
  ProcessResult r = RunProcess({BinaryPath("vorn-decode"), "--pcapng", device, in, bad});
  EXPECT_EQ(r.exitCode, 1);
  struct stat st;
  EXPECT_EQ(stat(device.c_str(), &st), 0) << "the device node was removed";
  EXPECT_TRUE(S_ISCHR(st.st_mode));

  std::string out = dir + "/out.pcapng";
  WriteFileText(out, "older");
  r = RunProcess({BinaryPath("vorn-decode"), "--pcapng", out, in, bad});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(ReadFileText(out), "older");
  int entries = 0;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* entry = readdir(d)) entries += entry->d_name[0] != '.';
    closedir(d);
  }
  EXPECT_EQ(entries, 4);  // trace.pcap, bad.pcap, fakenull, out.pcapng
  // Success replaces it.
  r = RunProcess({BinaryPath("vorn-decode"), "--pcapng", out, in});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadFileText(out).substr(0, 4), std::string("\x0a\x0d\x0d\x0a", 4));
}

