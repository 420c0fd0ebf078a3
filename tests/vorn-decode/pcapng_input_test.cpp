// vorn-decode on pcapng input and standard input: blocks of every kind in
// both byte orders, several sections and interfaces with their time-stamp
// resolutions, skipped blocks and options, truncation at every byte, the
// files that editcap and mergecap write, and concatenated files on a pipe.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "support/decode_test_support.h"
#include "support/pcapng_bytes.h"
#include "support/tshark.h"

using namespace decodetest;

namespace {

// Three entries for controllers 1, 2 and 1. The last argument of Entry is the entry's own clock in
// milliseconds: 1000 prints as 0:0001:000, and 3723456 as 1:0123:456, one hour plus 123 seconds.
// Several tests index the lines printed for these records, so a change of their number or order
// reaches the expected outputs too.
std::vector<Record> SomeRecords() {
  return {
      {1, Entry(20, 0, U16(3), 1000)},                       // L1_UP
      {2, Entry(3, 0, U16(3) + Hex("01 02 03"), 3723456)},   // D-X
      {1, Entry(24, 0, Bytes("text") + U8(0), 5)},
  };
}

// The expected text is taken from the decoder itself, reading the same records as a classic pcap
// file. Tests that compare with it therefore show that the two formats print alike, not that the
// text is right.
std::string PlainText() {
  ProcessResult r = RunDecode({Capture(SomeRecords())});
  return r.out;
}

// A failed run returns its exit code and error text in place of the output, so a comparison with
// the expected lines fails and shows the reason in the same message.
std::string Decode(const Bytes& file, const std::vector<std::string>& args = {}) {
  ProcessResult r = RunDecode({file}, args);
  if (r.exitCode != 0) return "exit " + std::to_string(r.exitCode) + ": " + r.err;
  return r.out;
}

// The shell's own lookup answers here: std::system returns 0 only when "command -v" finds the
// name, and both output streams are discarded to keep the test log readable.
bool HaveTool(const char* name) {
  std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

}  // namespace

// The pcap text must hold three records before anything is compared with it; otherwise two empty
// outputs would pass as equal.
TEST(PcapngInput, TraceEntriesInBothByteOrdersGiveThePcapText) {
  std::string expected = PlainText();
  ASSERT_EQ(SplitRecords(expected).size(), 3u);
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    Pcapng p(big);
    Bytes file = p.Section() + p.Interface(147);
    // The payload is the controller, a zero 16-bit field and the entry. It is built by the free
    // helpers, which do not know the byte order of p, so between the two runs only the block
    // framing changes. The packet's time is 0; the printed time comes from the entry.
    for (const Record& r : SomeRecords()) file += p.Enhanced(0, 0, U16(r.controller) + U16(0) + r.entry);
    EXPECT_EQ(Decode(file), expected);
  }
}

// Nothing skipped may leave a trace in the output: the three entries arrive through three
// different packet calls in two sections, and the text must still equal that of the plain pcap
// file.
TEST(PcapngInput, BlockKindsSectionsAndSkippedParts) {
  std::vector<Record> records = SomeRecords();
  // Captures records by reference, which holds because the lambda is used only inside this test
  // while the vector lives.
  auto data = [&](size_t i) { return U16(records[i].controller) + U16(0) + records[i].entry; };
  Pcapng le(false), be(true);
  // The unknown block carries 13 bytes and 3 of padding, 16 in all, since a block's length has to
  // be a multiple of 4. A reader that stepped over it by a wrong length would lose every later
  // block.
  Bytes file = le.Section(le.Option(1, "a comment")) + le.Block(0x0BAD, Bytes(13, 'x') + Bytes(3, '\0')) +
               le.Interface(147, le.Option(2, "if0") + le.Option(0x7777, "unknown option")) +
               le.Enhanced(0, 0, data(0), le.Option(1, "packet comment") + le.Option(0x8001, "custom")) +
               le.Block(4, Bytes(8, '\0')) +  // a name resolution block
               le.Simple(data(1));
  // A second section, big-endian: its interfaces count from 0 again.
  file += be.Section() + be.Block(0x80000001, Bytes(4, '\1')) + be.Interface(147) + be.Old(0, 0, data(2));
  // Passing needs the byte order to be taken anew at the second section header, and its interface
  // 0 to be the one described behind that header.
  EXPECT_EQ(Decode(file), PlainText());
}

TEST(PcapngInput, InterfacesOfOtherLinkTypesAndResolutions) {
  // Interface 0: trace entries, microseconds. Interface 1: LAPD from the
  // address field, milliseconds, outbound. Interface 2: LINUX_LAPD, 2^-10 s.
  Pcapng p(false);
  // Eight bytes of message behind four bytes of LAPD header make the 12-byte frame below, hence
  // the D-X(012) and SIG-X(008) in the expected text.
  Bytes setup = Hex("08 01 05 05 04 02 88 90");  // SETUP, CR 05
  Bytes iFrame = Hex("00 01 00 00") + setup;      // SAPI 0 TEI 0, I frame
  Bytes rr = Hex("02 01 01 02");                   // a supervisory frame: nothing to decode
  // The 16 bytes of the Linux pseudo-header: packet type 0 at the front, which means received, and
  // protocol 0x0030 (LAPD) at the end. They are stripped before printing, so the 4-byte frame
  // behind them shows as D-R(004).
  Bytes lapdHeader = Hex("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 30");
  uint64_t day = 86400;
  // Option 9 is if_tsresol. A clear top bit makes the rest a power of ten, so 0x03 is 10^-3 s; a
  // set top bit makes it a power of two, so 0x8A is 2^-10 s. Interface 0 has no such option and
  // takes the default of 10^-6 s.
  Bytes file = p.Section() + p.Interface(147) + p.Interface(203, p.Option(9, Bytes(1, '\x03'))) +
               p.Interface(177, p.Option(9, Bytes(1, '\x8A')));
  file += p.Enhanced(0, 0, U16(7) + U16(0) + Entry(20, 0, U16(3), 1000));
  // 10 days and 3723.456 s in milliseconds; outbound.
  file += p.Enhanced(1, (10 * day + 3723) * 1000 + 456, iFrame, p.Option(2, U32(2)));
  // 1.5 s (1536 units of 2^-10 s); received (packet type 0).
  file += p.Enhanced(2, 1536, lapdHeader + rr);
  std::string out = Decode(file);
  // Trace entries name their controller in the payload (7), while these LAPD packets show their
  // interface index, 1 and 2. The second stamp is 867723.456 s; whole days are dropped, leaving
  // 3723.456 s, printed as 1:0123:456. The supervisory frame carries no message, so it has no SIG
  // line.
  EXPECT_EQ(out,
            "[Ctrl 7] 0:0001:000 - L1_UP\n"
            "[Ctrl 1] 1:0123:456 - D-X(012) 00 01 00 00 08 01 05 05 04 02 88 90\n"
            "[Ctrl 1] 1:0123:456 - SIG-X(008) 08 01 05 05 04 02 88 90\n" +
                Indent21() + "Q.931  CR05 SETUP\n" + std::string(28, ' ') + "Bearer Capability 88 90\n" +
                "[Ctrl 2] 0:0001:500 - D-R(004) 02 01 01 02\n");
}

// Scaling a stamp to nanoseconds with a plain 64-bit product overflows for these values:
// 5000000000000000000 times 10^9 is far beyond 2^64. The cases sit on both sides of exponents 63
// and 64 for base two, and 19 and 20 for base ten.
TEST(PcapngInput, FineResolutionsAreExactToTheNanosecond) {
  // if_tsresol on both sides of what a 64-bit product holds: each second
  // stamp gives the time shown only when computed exactly.
  struct {
    // The top bit selects base two and the low seven bits hold the exponent: 0xBF is 0x80 + 63, so
    // 2^-63, while 0x13 is 19, so 10^-19.
    uint8_t resolution;
    // Counts in units of the resolution. For example 3 * 2^61 units of 2^-63 s are 3/4 s. The
    // largest count at 2^-64 lies just under one second and must be cut to 0.999999, not rounded
    // up to 1.
    uint64_t stamp;
    const char* shown;
  } cases[] = {
      {0xBF, uint64_t{3} << 61, "0.750000"},               // 2^-63
      {0xC0, uint64_t{1} << 63, "0.500000"},               // 2^-64
      {0xC0, 0xFFFFFFFFFFFFFFFFull, "0.999999"},           // 2^-64, the largest count
      {0xE4, uint64_t{5} << 61, "0.000000"},               // 2^-100: picoseconds
      {0xFF, uint64_t{1} << 63, "0.000000"},               // 2^-127
      {0x13, 5000000000000000000ull, "0.500000"},          // 10^-19
      {0x14, 10000000000000000000ull, "0.100000"},         // 10^-20
      {0x7F, 10000000000000000000ull, "0.000000"},         // 10^-127
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "if_tsresol " << static_cast<int>(c.resolution));
    Pcapng p(false);
    // Both packets carry the identical entry, so a difference between their printed times can come
    // only from the packet stamps.
    Bytes data = U16(1) + U16(0) + Entry(20, 0, U16(3));
    Bytes file = p.Section() + p.Interface(147, p.Option(9, Bytes(1, static_cast<char>(c.resolution)))) +
                 p.Enhanced(0, 0, data) + p.Enhanced(0, c.stamp, data);
    // With --time=rel the first packet, stamped 0, is the zero point, and the second line then
    // shows its stamp directly as seconds with six decimals.
    EXPECT_EQ(Decode(file, {"--time=rel"}),
              std::string("[Ctrl 1] 0.000000 - L1_UP\n[Ctrl 1] ") + c.shown + " - L1_UP\n");
  }
}

// Without a flags option the direction must come from the frame. Bit 0x02 of the first address
// octet is C/R, and the user side sends commands with it clear: 00 therefore prints as D-X and 02
// as D-R. The message inside takes the same direction as its frame.
TEST(PcapngInput, LapdDirectionWithoutFlagsFollowsTheCommandBit) {
  Pcapng p(false);
  Bytes fromUser = Hex("00 01 00 00 08 01 05 5a");  // C/R 0 on a command: the user side sent it
  Bytes fromNetwork = Hex("02 01 00 00 08 01 85 4d");
  std::string out = Decode(p.Section() + p.Interface(203) + p.Enhanced(0, 0, fromUser) + p.Enhanced(0, 0, fromNetwork));
  EXPECT_NE(out.find("[Ctrl 0] 0:0000:000 - D-X(008) 00 01 00 00 08 01 05 5A\n"), std::string::npos) << out;
  EXPECT_NE(out.find("SIG-X(004) 08 01 05 5A\n"), std::string::npos) << out;
  EXPECT_NE(out.find("[Ctrl 0] 0:0000:000 - D-R(008) 02 01 00 00 08 01 85 4D\n"), std::string::npos) << out;
  EXPECT_NE(out.find("SIG-R(004) 08 01 85 4D\n"), std::string::npos) << out;
}

TEST(PcapngInput, ExportedQ931PacketsPrintAsSignalling) {
  Pcapng p(false);
  // Tag 12 with length 4 names the dissector "q931", and a zero tag of zero length ends the list.
  // The message starts right behind it.
  Bytes tags = Hex("00 0c 00 04") + "q931" + Hex("00 00 00 00");
  // The same kind of tag with another dissector's name: 15 letters and a NUL fill the announced 16
  // bytes. What follows is not signalling and must print nothing.
  Bytes other = Hex("00 0c 00 10") + Bytes("data-text-lines") + U8(0) + Hex("00 00 00 00") + "some text";
  Bytes message = Hex("08 01 81 45 08 02 82 91");  // DISCONNECT, user busy
  // The first and third packets hold the same message and differ only in the flags option, which
  // is 1 (inbound) on the first and absent on the third.
  std::string out = Decode(p.Section() + p.Interface(252) + p.Enhanced(0, 0, tags + message, p.Option(2, U32(1))) +
                           p.Enhanced(0, 0, other) + p.Enhanced(0, 0, tags + message));
  EXPECT_EQ(out.substr(0, out.find('\n') + 1), "[Ctrl 0] 0:0000:000 - SIG-R(008) 08 01 81 45 08 02 82 91\n") << out;
  EXPECT_NE(out.find("Cause 82 91 'User busy'"), std::string::npos) << out;
  // There is no LAPD address in an exported message to fall back on, so without flags the
  // direction stays open and prints as a lower-case x.
  EXPECT_NE(out.find("[Ctrl 0] 0:0000:000 - SIG-x(008)"), std::string::npos) << out;  // no direction flags
  // Three packets go in and two records come out: the one for the other dissector is passed over
  // without failing the run.
  EXPECT_EQ(SplitRecords(out).size(), 2u) << out;
}

// The offset names the link type field itself, not the block: the section header takes 28 bytes,
// and the interface block's type and length another 8, which gives 36.
TEST(PcapngInput, OtherLinkTypeIsOneLine) {
  Pcapng p(false);
  ProcessResult r = RunDecode({p.Section() + p.Interface(1)});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(": offset 36: link type 1 is not one of 147 (trace entries), 177 (LINUX_LAPD), 203 (LAPD)"),
            std::string::npos)
      << r.err;
  // One line break in the whole error text shows that the fault is reported once and that no
  // second message or usage text follows.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST(PcapngInput, TruncationAtEveryByteNamesTheBlock) {
  // Every prefix of the file: a clean end after a complete block, otherwise
  // the start of the block it cuts; the entries of the complete blocks before
  // it are printed in both cases.
  Pcapng p(false);
  std::vector<Record> records = SomeRecords();
  // End offsets of the blocks in file order: index 0 is the section header, 1 the interface, and
  // one packet each from 2 on. The expected result of each cut is worked out from this list alone.
  std::vector<size_t> blockEnd;
  Bytes file = p.Section();
  blockEnd.push_back(file.size());
  file += p.Interface(147);
  blockEnd.push_back(file.size());
  for (const Record& r : records) {
    file += p.Enhanced(0, 0, U16(r.controller) + U16(0) + r.entry);
    blockEnd.push_back(file.size());
  }
  std::vector<std::string> lines = SplitRecords(PlainText());
  std::string dir = MakeTempDirectory();
  // A run per cut, a batch of them side by side (sanitized builds start slowly).
  constexpr size_t kBatch = 8;
  // One slot per cut length from 0 to one byte short of the whole file. A result is stored under
  // its own cut, so the checks below do not depend on how the runs were batched.
  std::vector<ProcessResult> results(file.size());
  for (size_t first = 0; first < file.size(); first += kBatch) {
    std::vector<StartedProcess> batch;
    for (size_t cut = first; cut < file.size() && cut < first + kBatch; ++cut) {
      std::string cutPath = dir + "/cut" + std::to_string(cut) + ".pcapng";
      WriteFileText(cutPath, file.substr(0, cut));
      batch.push_back(StartProcess({BinaryPath("vorn-decode"), cutPath}));
    }
    // The batch was started in ascending order of cut, so its element i belongs to cut first + i.
    // Waiting for all of them here bounds the number of processes running at once to kBatch.
    for (size_t i = 0; i < batch.size(); ++i) results[first + i] = WaitProcess(batch[i]);
  }
  for (size_t cut = 0; cut < file.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    std::string path = dir + "/cut" + std::to_string(cut) + ".pcapng";
    const ProcessResult& r = results[cut];
    size_t complete = 0;  // blocks wholly inside the cut
    while (complete < blockEnd.size() && blockEnd[complete] <= cut) ++complete;
    // The section header and the interface print nothing, so they are taken off: four complete
    // blocks mean two printed entries. The comparison keeps the unsigned difference from wrapping
    // when fewer than two blocks are complete.
    size_t entries = complete > 2 ? complete - 2 : 0;
    std::string printed;
    for (size_t i = 0; i < entries; ++i) printed += lines[i];
    EXPECT_EQ(r.out, printed);
    // Cut 0 has no complete block and so is no boundary: an empty file is expected to fail, with
    // offset 0 as the start of the missing first block.
    bool atBoundary = complete > 0 && blockEnd[complete - 1] == cut;
    if (atBoundary) {
      EXPECT_EQ(r.exitCode, 0) << r.err;
      continue;
    }
    // The decoder must name where the cut block begins, which is where the last complete one
    // ended, not the place where the bytes ran out.
    size_t blockStart = complete ? blockEnd[complete - 1] : 0;
    EXPECT_EQ(r.exitCode, 1);
    std::string prefix = "vorn-decode: " + path + ": offset " + std::to_string(blockStart) + ": ";
    EXPECT_EQ(r.err.rfind(prefix, 0), 0u) << r.err;
    EXPECT_NE(r.err.find("ends inside"), std::string::npos) << r.err;
  }
  for (size_t cut = 0; cut < file.size(); ++cut) unlink((dir + "/cut" + std::to_string(cut) + ".pcapng").c_str());
  rmdir(dir.c_str());
}

TEST(PcapngInput, BlockLengthsThatDoNotFit) {
  Pcapng p(false);
  Bytes head = p.Section() + p.Interface(147);
  Bytes good = p.Enhanced(0, 0, U16(1) + U16(0) + Entry(20, 0, U16(3)));
  // A packet that is right except for its last four bytes, where the repeated length is replaced
  // by 999.
  Bytes badTrailer = good.substr(0, good.size() - 4) + U32(999);
  struct {
    const char* name;
    Bytes block;
    // The expected text behind the offset. In the packet case the block of 32 bytes is used up by
    // 12 bytes of framing and 20 of fixed fields, so none of the announced 100 bytes fit.
    std::string message;
  } cases[] = {
      {"not a multiple of 4", U32(6) + U32(13) + Bytes(5, '\0'), "block length 13 does not fit"},
      {"shorter than a block", U32(6) + U32(8), "block length 8 does not fit"},
      {"beyond the buffer", U32(6) + U32(400000), "block length 400000 is beyond 327680"},
      {"other length at the end", badTrailer,
       "block length 999 at the end is not the " + std::to_string(good.size()) + " at the start"},
      {"packet beyond its block", U32(6) + U32(32) + U32(0) + U32(0) + U32(0) + U32(100) + U32(100) + U32(32),
       "packet of 100 bytes does not fit in its block of 32"},
      {"unknown interface", p.Enhanced(3, 0, U16(1) + U16(0) + Entry(20, 0, U16(3))),
       "packet of interface 3, but the section describes 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A good packet stands on each side of the faulty block. Only the first may print: decoding
    // stops at the fault and does not search for the next block.
    ProcessResult r = RunDecode({head + good + c.block + good});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "[Ctrl 1] 0:0000:000 - L1_UP\n");
    EXPECT_NE(r.err.find(": offset " + std::to_string(head.size() + good.size()) + ": " + c.message + "\n"),
              std::string::npos)
        << r.err;
  }
}

TEST(PcapngInput, StandardInputForBothFormatsAndConcatenatedFiles) {
  Pcapng p(true);
  Bytes pcap = Capture(SomeRecords());
  Bytes pcapng = p.Section() + p.Interface(147);
  for (const Record& r : SomeRecords()) pcapng += p.Enhanced(0, 0, U16(r.controller) + U16(0) + r.entry);
  std::string expected = PlainText();
  for (const Bytes& input : {pcap, pcapng}) {
    ProcessOptions options;
    options.input = input;
    ProcessResult r = RunProcess({BinaryPath("vorn-decode"), "-"}, options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, expected);
  }
  ProcessOptions both;
  // The formats change in both directions within one stream, so the decoder has to recognise a new
  // file header after pcap records as well as after pcapng blocks.
  both.input = pcap + pcapng + pcap;
  ProcessResult r = RunProcess({BinaryPath("vorn-decode"), "-"}, both);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, expected + expected + expected);
  // Read twice (an export and the calls): standard input is kept meanwhile.
  std::string dir = MakeTempDirectory();
  // Both passes need the whole input, but a pipe cannot be read again from the start. The records
  // contain no call, so the second pass must report 0 calls while still succeeding.
  ProcessResult twice = RunProcess({BinaryPath("vorn-decode"), "--pcapng", dir + "/x.pcapng", "--calls", "-"}, both);
  EXPECT_EQ(twice.exitCode, 0) << twice.err;
  EXPECT_NE(twice.out.find("0 calls"), std::string::npos) << twice.out;
}

TEST(PcapngInput, RecordsWhoseSecondsEqualAMagicAreRecords) {
  // Seconds equal to each magic number (0x4D3CB2A1: 2011-01-23 22:58:41 UTC),
  // in a named file and on standard input: every one is a record, as tshark
  // reads them.
  const uint32_t magics[] = {0xA1B2C3D4u, 0xD4C3B2A1u, 0xA1B23C4Du, 0x4D3CB2A1u, 0x0A0D0D0Au};
  Bytes file = CaptureHeader();
  std::string expected;
  for (uint32_t i = 0; i < 5; ++i) {
    // The second argument sets the seconds of the record header, the first field of a record and
    // so the place where a following file would have its magic number.
    file += CaptureRecord({i + 1, Entry(20, 0, U16(3), 1000)}, magics[i]);
    expected += "[Ctrl " + std::to_string(i + 1) + "] 0:0001:000 - L1_UP\n";
  }
  EXPECT_EQ(Decode(file), expected);
  ProcessOptions piped;
  piped.input = file;
  ProcessResult r = RunProcess({BinaryPath("vorn-decode"), "--time=abs", "--utc", "-"}, piped);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The fourth record has 0x4D3CB2A1 as its seconds. Absolute time is taken from the record
  // header, so the date proves that the field was read as a time.
  EXPECT_NE(r.out.find("[Ctrl 4] 2011-01-23 22:58:41.000 - L1_UP\n"), std::string::npos) << r.out;
  EXPECT_EQ(SplitRecords(r.out).size(), 5u) << r.out;
}

TEST(PcapngInput, AFollowingFileWhereNoRecordHeaderStandsOrOnStandardInput) {
  Bytes pcap = Capture(SomeRecords());
  Pcapng p(false);
  Bytes pcapng = p.Section() + p.Interface(147);
  for (const Record& r : SomeRecords()) pcapng += p.Enhanced(0, 0, U16(r.controller) + U16(0) + r.entry);
  std::string expected = PlainText();
  // In a named file: a trace-entry record cannot be 0 bytes long (the next
  // header's time zone field), nor 0x1A2B3C4D (a section's byte-order magic).
  EXPECT_EQ(Decode(pcap + pcap + pcapng), expected + expected + expected);
  // LAPD records may be empty: there another file is taken only on standard
  // input, where files follow each other.
  Bytes rr = Hex("02 01 01 02");
  // A pcap file written out by hand: header with link type 203, then one record with seconds,
  // fraction, captured length and original length, and the 4-byte frame.
  Bytes lapd = CaptureHeader(0xA1B2C3D4u, 203) + U32(0) + U32(0) + U32(4) + U32(4) + rr;
  ProcessOptions piped;
  piped.input = lapd + lapd;
  ProcessResult r = RunProcess({BinaryPath("vorn-decode"), "-"}, piped);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "[Ctrl 0] 0:0000:000 - D-R(004) 02 01 01 02\n[Ctrl 0] 0:0000:000 - D-R(004) 02 01 01 02\n");
}

TEST(PcapngInput, FilesOfEditcapMergecapAndTheOwnExport) {
  // Where tshark is required, a missing tool fails the test; elsewhere the test is skipped, so
  // that a gap in the installation cannot pass for a success.
  if (!HaveTool("editcap") || !HaveTool("mergecap")) {
    if (TsharkRequired()) FAIL() << "editcap and mergecap (tshark) are not installed";
    GTEST_SKIP() << "editcap and mergecap (tshark) are not installed";
  }
  std::string dir = MakeTempDirectory();
  WriteFileText(dir + "/a.pcap", Capture(SomeRecords()));
  std::vector<Record> later;
  for (Record r : SomeRecords()) {
    // Works on a copy of each record, moving the controllers to 11, 12 and 11 so that lines from
    // the two files can be told apart after merging.
    r.controller += 10;
    later.push_back(r);
  }
  Bytes b = CaptureHeader();
  // Stamped at 5 s, later than the records in a.pcap. As b.pcap is named first to mergecap, the
  // expected order can only come from sorting by time.
  for (const Record& r : later) b += CaptureRecord(r, 5);
  WriteFileText(dir + "/b.pcap", b);
  ASSERT_EQ(std::system(("editcap " + dir + "/a.pcap " + dir + "/a.pcapng").c_str()), 0);
  ASSERT_EQ(std::system(("mergecap -w " + dir + "/ab.pcapng " + dir + "/b.pcap " + dir + "/a.pcap").c_str()), 0);
  // Makes sure that editcap really wrote pcapng; with pcap output the comparison below would pass
  // without testing the format. The section header's type reads the same in both byte orders.
  ASSERT_EQ(ReadFileText(dir + "/a.pcapng").substr(0, 4), U32(0x0A0D0D0A));
  ProcessResult a = RunProcess({BinaryPath("vorn-decode"), dir + "/a.pcap"});
  ProcessResult edited = RunProcess({BinaryPath("vorn-decode"), dir + "/a.pcapng"});
  EXPECT_EQ(edited.exitCode, 0) << edited.err;
  EXPECT_EQ(edited.out, a.out);
  ProcessResult plain = RunProcess({BinaryPath("vorn-decode"), dir + "/a.pcap", dir + "/b.pcap"});
  ProcessResult merged = RunProcess({BinaryPath("vorn-decode"), dir + "/ab.pcapng"});
  EXPECT_EQ(merged.exitCode, 0) << merged.err;
  EXPECT_EQ(merged.out, plain.out);  // mergecap orders by time: a's records (at 0 s) first

  // VORN's own export read back: its frames and messages, one interface each.
  Bytes setup = Hex("08 01 05 05 04 02 88 90");
  Bytes frame = Hex("00 01 00 00") + setup;
  WriteFileText(dir + "/c.pcap", Capture({{1, Entry(3, 0, U16(frame.size()) + frame, 42)}}));
  ProcessResult exported = RunProcess({BinaryPath("vorn-decode"), "--pcapng", dir + "/c.pcapng", dir + "/c.pcap"});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  ProcessResult back = RunProcess({BinaryPath("vorn-decode"), dir + "/c.pcapng"});
  EXPECT_EQ(back.exitCode, 0) << back.err;
  // The search starts at the dash, leaving controller and time out of the comparison.
  EXPECT_NE(back.out.find("- D-X(012) 00 01 00 00 08 01 05 05 04 02 88 90\n"), std::string::npos) << back.out;
  EXPECT_NE(back.out.find("- SIG-X(008) 08 01 05 05 04 02 88 90\n"), std::string::npos) << back.out;
}

TEST(PcapngInput, StandardInputPrintsEachRecordAsItComes) {
  // A live capture through a pipe: each entry is printed while the pipe is
  // still open and waits for more.
  std::string dir = MakeTempDirectory();
  std::string fifo = dir + "/live";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The shell opens the FIFO as standard input, with the program as $0 and the path as $1, and
  // exec puts the decoder in the shell's place, so the process waited for below is the decoder
  // itself.
  StartedProcess decode =
      StartProcess({"/bin/sh", "-c", "exec \"$0\" - < \"$1\"", BinaryPath("vorn-decode"), fifo});
  // Opening a FIFO for writing blocks until a reader has it open, so the decoder must be started
  // before this line.
  int fd = open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  std::vector<Record> records = SomeRecords();
  std::vector<std::string> lines = SplitRecords(PlainText());
  Bytes first = CaptureHeader() + CaptureRecord(records[0]);
  ASSERT_EQ(write(fd, first.data(), first.size()), static_cast<ssize_t>(first.size()));
  // Polls the output file while the write end is still open. A decoder that held its output back
  // until the end of input would never satisfy this.
  EXPECT_TRUE(WaitUntil([&] { return ReadFileText(decode.outPath) == lines[0]; }, 10)) << ReadFileText(decode.outPath);
  Bytes second = CaptureRecord(records[1]);
  ASSERT_EQ(write(fd, second.data(), second.size()), static_cast<ssize_t>(second.size()));
  EXPECT_TRUE(WaitUntil([&] { return ReadFileText(decode.outPath) == lines[0] + lines[1]; }, 10));
  // Closing the only write end gives the decoder its end of file. Without it WaitProcess would
  // wait for a process that is itself waiting for input.
  close(fd);
  ProcessResult r = WaitProcess(decode);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, lines[0] + lines[1]);
}
