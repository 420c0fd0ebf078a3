// Capture files: the writer's layout, vorn-decode's reading of it (same text
// as printing the entries directly), the accepted magic numbers, faults named
// by file and offset, state across files, and the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "common/trace_settings.h"
#include "decode/trace_entry.h"
#include "support/decode_test_support.h"
#include "capture/capture_file.h"
#include "capture/capture_reader.h"

using namespace decodetest;

namespace {

// The length word is computed from the bytes, so kind, length and content always agree.
// SigPart(0x02, 0, Hex("10 00 00")) has the payload 00 00, 03 00, 10 00 00, with both words low
// byte first.
Bytes SigPart(uint8_t qualifier, uint16_t kind, const Bytes& bytes, uint32_t timeStamp = 0) {
  return Entry(kRecordSignallingPart, qualifier, U16(kind) + U16(static_cast<uint32_t>(bytes.size())) + bytes,
               timeStamp);
}

// A mix of records whose text depends on the entry, the controller and the
// state carried between entries.
std::vector<Record> MixedRecords() {
  Bytes dump;
  // Each word repeats one byte, as word 3 is 0x03030303 and the last is 0x13131313. The 20 words
  // are distinct, so a register printed in the wrong place changes the text.
  for (uint32_t i = 0; i < 20; ++i) dump += U32(0x01010101u * i);
  // The order matters. The second signalling part (0x03) completes the message begun by the first
  // (0x02), though the two are on different controllers: 10 00 00 00 08 and 01 81 05 join to a
  // four-byte prefix and the message 08 01 81 05. Putting another signalling part between them
  // would change the text of both.
  return {
      {1, Entry(kRecordBChannelSent, 2, U16(40) + Counting(40), 1000)},
      {2, Entry(kRecordDChannelReceived, 0, U16(3) + Hex("02 01 7f"), 3723456)},
      {1, SigPart(0x02, 0, Hex("10 00 00 00 08"))},
      {2, SigPart(0x03, 1, Hex("01 81 05"), 77)},
      {3, Entry(kRecordRegisterDump, 0, dump)},
      {3, Entry(kRecordRegisterDump, 1, dump)},
      {1, Entry(kRecordQpkIndication, 0, Hex("00 02 00 01 01 00 00 03"))},
      {1, Entry(kRecordCapi20Put, 0, U16(14) + U16(1) + U8(2) + U8(0x80) + U16(5) + U32(0x101) + Hex("aa bb"))},
      {65535, Entry(kRecordText, 0, Bytes("text") + U8(0))},
      {4, Entry(kRecordTypeWithoutText, 0, "")},
  };
}

// Entries as the live trace sees them: at offset 8 of a 3008-byte read slot,
// the rest of the slot filled with bytes the entry does not own.
struct ReadSlot {
  uint8_t bytes[kIndicationBufferSize];
  // The view points into this slot and not into the entry, so the next Place overwrites what an
  // earlier view shows. Use each view before placing another entry.
  ByteView Place(const Bytes& entry) {
    // The filler is not zero, so bytes taken from beyond the entry's own span would show up in the
    // file or in the text.
    std::memset(bytes, 0xEE, sizeof bytes);
    // The copy stops at the longest span, so an entry built larger than that is cut and cannot run
    // past the slot.
    std::memcpy(bytes + kTraceEntryOffset, entry.data(), std::min<size_t>(entry.size(), kMaxEntrySpan));
    // The view covers the whole rest of the slot, 3008 - 8 = 3000 bytes, whatever the entry's
    // size. The writer and the printer therefore have to take the length from the entry itself.
    return MakeByteView(bytes + kTraceEntryOffset, kIndicationBufferSize - kTraceEntryOffset);
  }
};

TextOut directText;  // large: kept out of the stack

}  // namespace

TEST(Capture, WriterAndDecoderGiveTheTextOfDirectPrinting) {
  std::string dir = MakeTempDirectory();
  std::string path = dir + "/trace.pcap";
  std::vector<Record> records = MixedRecords();
  ReadSlot slot;

  // There is no handle: the open capture is state of the whole process. A test that opens one has
  // to close it before another test opens its own.
  ASSERT_EQ(CaptureOpen(path.c_str()), 0);
  EXPECT_TRUE(CaptureIsOpen());
  for (const Record& r : records) EXPECT_EQ(CaptureWriteEntry(r.controller, slot.Place(r.entry)), 0);
  EXPECT_EQ(CaptureClose(), 0);
  EXPECT_FALSE(CaptureIsOpen());

  // vorn-decode runs as a new process with fresh settings and no half-assembled message. Both
  // resets put this process in the same position; without them, whatever an earlier test left
  // behind could change the direct text.
  ResetTraceSettings();
  ResetDecoderState();
  // With no file set, the text stays in the buffer, from which it is taken below.
  directText.file = nullptr;
  TextClear(directText);
  for (const Record& r : records) PrintTraceEntryAs(directText, r.controller, slot.Place(r.entry));
  std::string direct(directText.buffer, directText.length);

  ProcessResult decoded = RunProcess({BinaryPath("vorn-decode"), path});
  EXPECT_EQ(decoded.exitCode, 0) << decoded.err;
  EXPECT_EQ(decoded.out, direct);
  // Every entry has to give a record of its own, also the part that only announces more and the
  // entry of a type without text.
  EXPECT_EQ(SplitRecords(decoded.out).size(), records.size());
}

TEST(Capture, FileLayout) {
  std::string path = MakeTempDirectory() + "/layout.pcap";
  ReadSlot slot;
  Bytes entry = Entry(kRecordDChannelSent, 0, U16(3) + Hex("01 02 03"), 42);  // entryLength 5: span 16
  // An entry takes 8 bytes of header plus its length, rounded up to a multiple of four: 8 + 5 = 13
  // becomes 16.
  ASSERT_EQ(CaptureOpen(path.c_str()), 0);
  ASSERT_EQ(CaptureWriteEntryAt(0x1234, slot.Place(entry), 1700000000, 123456), 0);
  // This entry claims a length of 0xFFFF, far more than the slot holds. Its 8 + 2992 = 3000 bytes
  // fill the view exactly, so the writer has to limit the span to what is there.
  ASSERT_EQ(CaptureWriteEntryAt(7, slot.Place(Entry(kRecordText, 0, Bytes(2992, 'x'), 0, 0xFFFF)), 1, 2), 0);
  ASSERT_EQ(CaptureClose(), 0);
  Bytes file = ReadFileText(path);
  Bytes expected = U32(0xA1B2C3D4u) + U16(2) + U16(4) + U32(0) + U32(0) + U32(65535) + U32(147);
  // Both length fields are 20: four bytes for the controller and the note word, then the span of
  // 16. The note word is 0 for an entry written without a note.
  expected += U32(1700000000) + U32(123456) + U32(20) + U32(20) + U16(0x1234) + U16(0) + entry;
  ASSERT_EQ(file.size(), expected.size() + 16 + 3004);
  EXPECT_EQ(file.substr(0, expected.size()), expected);
  // A span is at most 3000 bytes.
  EXPECT_EQ(file.substr(expected.size(), 20), U32(1) + U32(2) + U32(3004) + U32(3004) + U16(7) + U16(0));
}

TEST(Capture, NoteWordIsReadBackAndTheAdaptersEntriesHaveNone) {
  std::string path = MakeTempDirectory() + "/notes.pcap";
  ReadSlot slot;
  Bytes entry = Entry(kRecordDChannelSent, 0, U16(3) + Hex("01 02 03"), 42);
  Bytes text = Entry(kRecordText, 0, Bytes("Trace gap ends: D-channel events switched on") + U8(0), 42);
  ASSERT_EQ(CaptureOpen(path.c_str()), 0);
  ASSERT_EQ(CaptureWriteEntryAt(2, slot.Place(entry), 1, 2), 0);
  // The two note constants combine to 0x0102. The text entry says the same in words, so a plain
  // decode shows the gap as well.
  ASSERT_EQ(CaptureWriteRecordAt(2, kCaptureNoteDChannelEvents | kCaptureNoteOn, slot.Place(text), 1, 3), 0);
  ASSERT_EQ(CaptureClose(), 0);
  Bytes file = ReadFileText(path);
  // The first record ends at 24 + 16 + 4 + 16 = 60. The second record's header takes 16 more
  // bytes, so its controller and note word are at offset 76.
  EXPECT_EQ(file.substr(24 + 16 + 4 + 16 + 16, 4), U16(2) + U16(0x0102));

  std::unique_ptr<CaptureReader> reader(new CaptureReader);
  CaptureFault fault;
  ASSERT_EQ(CaptureReaderOpen(*reader, path.c_str(), &fault), 0) << fault.text;
  ::CaptureRecord record;
  // The reader returns 1 for a record and 0 at the regular end of the file, so the last call below
  // also proves that nothing follows the second record.
  ASSERT_EQ(CaptureReadRecord(*reader, &record, &fault), 1);
  EXPECT_EQ(record.note, kCaptureNoteNone);
  ASSERT_EQ(CaptureReadRecord(*reader, &record, &fault), 1);
  EXPECT_EQ(record.controller, 2u);
  EXPECT_EQ(record.note, 0x0102);
  EXPECT_EQ(Bytes(reinterpret_cast<const char*>(record.entry.data), record.entry.size), text.substr(0, record.entry.size));
  EXPECT_EQ(CaptureReadRecord(*reader, &record, &fault), 0);
  CaptureReaderClose(*reader);

  EXPECT_TRUE(CaptureNoteIsGap(kCaptureNoteCompleteTrace));
  // A gap is recognised with the "on" flag and without it, since the flag is not part of the kind.
  EXPECT_TRUE(CaptureNoteIsGap(kCaptureNoteDChannelEvents | kCaptureNoteOn));
  EXPECT_FALSE(CaptureNoteIsGap(kCaptureNoteNone));
  EXPECT_FALSE(CaptureNoteIsGap(0x0003));  // a note of a kind not known: printed, no gap
}

TEST(Capture, OpenFailureIsReported) {
  // The directories above the file do not exist, so opening it for writing has to fail.
  std::string path = MakeTempDirectory() + "/missing/dir/trace.pcap";
  EXPECT_NE(CaptureOpen(path.c_str()), 0);
  EXPECT_FALSE(CaptureIsOpen());
  EXPECT_EQ(CaptureWriteEntry(1, MakeByteView("12345678", 8)), 0);  // nothing open: nothing written
}

TEST(Capture, ReaderAcceptsBothByteOrdersAndNanoseconds) {
  Bytes entry = Entry(kRecordDChannelSent, 0, U16(2) + Hex("ab cd"), 5);
  // The same data serves all four files. The file's byte order governs only the file header and
  // the record headers; controller, note word and entry stay low byte first even in the swapped
  // files.
  Bytes data = U16(9) + U16(0) + entry;
  uint32_t n = static_cast<uint32_t>(data.size());
  Bytes swapped = U32BE(0xA1B2C3D4u) + U16BE(2) + U16BE(4) + U32BE(0) + U32BE(0) + U32BE(65535) + U32BE(147) +
                  U32BE(1) + U32BE(2) + U32BE(n) + U32BE(n) + data;
  // In this format the fraction counts nanoseconds, so 999999999 is still within the second.
  Bytes nano = CaptureHeader(0xA1B23C4Du) + U32(1) + U32(999999999) + U32(n) + U32(n) + data;
  // Only the magic number differs from the swapped file; the other header fields are taken over
  // from byte 4 on.
  Bytes nanoSwapped = U32BE(0xA1B23C4Du) + swapped.substr(4);
  // A bit is set above the link type in the same word. The reader must look at the type alone and
  // still find 147.
  Bytes withFcsBits = CaptureHeader(0xA1B2C3D4u, 0x10000000u | 147) + U32(1) + U32(2) + U32(n) + U32(n) + data;
  ProcessResult r = RunDecode({swapped, nano, nanoSwapped, withFcsBits});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The time printed is the entry's own stamp, 5 ms, and not the capture time. That is why four
  // files with different record times give the same line.
  std::string line = "[Ctrl 9] 0:0000:005 - D-X(002) AB CD\n";
  EXPECT_EQ(r.out, line + line + line + line);
}

TEST(Capture, FaultsNameTheFileAndOffset) {
  // The sum is 56, the offset named by the cases that append a damaged record to this file.
  Bytes good = Capture({{1, Entry(kRecordLayer1State, 0, U16(3))}});  // 24 + 16 + 4 + 12 bytes
  const std::string kFirst = "[Ctrl 1] 0:0000:000 - L1_UP\n";
  struct {
    const char* name;
    Bytes file;
    std::string printed;
    std::string message;  // after "<path>: "
  } cases[] = {
      {"empty file", "", "", "offset 0: not a capture file: it ends inside the file header (0 of 24 bytes)"},
      {"short header", good.substr(0, 10), "", "offset 0: not a capture file: it ends inside the file header (10 of 24 bytes)"},
      {"other magic", U32(0x0A0D0D0B) + good.substr(4), "", "offset 0: not a capture file: magic number 0a0d0d0b"},
      {"other link type", CaptureHeader(0xA1B2C3D4u, 1) + good.substr(24), "",
       "offset 20: link type 1 is not one of 147 (trace entries), 177 (LINUX_LAPD), 203 (LAPD), 252 (q931)"},
      {"record header cut", good + good.substr(24, 7), kFirst, "offset 56: file ends inside a record header (7 of 16 bytes)"},
      {"record data cut", good + good.substr(24, 16 + 9), kFirst, "offset 56: file ends inside a record (9 of 16 bytes)"},
      {"record too short", good + U32(0) + U32(0) + U32(3) + U32(3) + "abc", kFirst,
       "offset 56: record of 3 bytes is too short for a trace entry"},
      {"record too long", good + U32(0) + U32(0) + U32(70000) + U32(70000), kFirst, "offset 56: record length 70000 is beyond 65535"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = MakeTempDirectory();
    std::string path = dir + "/bad.pcap";
    WriteFileText(path, c.file);
    // The path is given twice, yet the text and the message are expected once: a fault ends the
    // run, and the second file is not begun. Records before the fault are still printed.
    ProcessResult r = RunProcess({BinaryPath("vorn-decode"), path, path});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, c.printed);
    EXPECT_EQ(r.err, "vorn-decode: " + path + ": " + c.message + "\n");
  }
  // A file that cannot be opened, after one that was decoded.
  std::string dir = MakeTempDirectory();
  WriteFileText(dir + "/good.pcap", good);
  ProcessResult r = RunProcess({BinaryPath("vorn-decode"), dir + "/good.pcap", dir + "/none.pcap"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, kFirst);
  EXPECT_EQ(r.err, "vorn-decode: " + dir + "/none.pcap: offset 0: cannot open file (No such file or directory)\n");
}

TEST(Capture, DecoderStateRunsOnAcrossFiles) {
  Bytes first = Capture({{1, SigPart(0x02, 0, Hex("10 00 00"))}});
  // The part that ends the message comes from another file, another controller and with another
  // kind. The bytes are joined in order, and the kind of this last part, 3, names the message.
  Bytes second = Capture({{2, SigPart(0x03, 0x0003, Hex("01 02"))}});
  ProcessResult r = RunDecode({first, second});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "[Ctrl 1] 0:0000:000 - MORE\n[Ctrl 2] 0:0000:000 - MSG0003 - 10 00 00 01 02\n");
}

TEST(Capture, CommandLine) {
  ProcessResult help = RunProcess({BinaryPath("vorn-decode"), "-h"});
  EXPECT_EQ(help.exitCode, 0);
  // Searching backwards from position 0 can match only at the start, so this tests a prefix and
  // leaves the rest of the help free to change.
  EXPECT_EQ(help.out.rfind("usage: vorn-decode [-q] [-l<num>] FILE...\n", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");

  ProcessResult none = RunProcess({BinaryPath("vorn-decode")});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, help.out);

  ProcessResult unknown = RunProcess({BinaryPath("vorn-decode"), "-x", "file"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_EQ(unknown.err, "vorn-decode: unknown option '-x'\n" + help.out);

  // Options may follow the files; -- ends them.
  std::string dir = MakeTempDirectory();
  WriteFileText(dir + "/-l1", Capture({{1, Entry(kRecordDChannelSent, 0, U16(3) + Hex("01 02 03"))}}));
  // The option stands after the first file and still applies to it, as both lines show. All
  // options are therefore read before any file is decoded.
  ProcessResult late = RunProcess({BinaryPath("vorn-decode"), dir + "/-l1", "-l65536", "--", dir + "/-l1"}, {});
  EXPECT_EQ(late.exitCode, 0) << late.err;
  EXPECT_EQ(late.out, "[Ctrl 1] 0:0000:000 - D-X(003) cont\n[Ctrl 1] 0:0000:000 - D-X(003) cont\n");

  // A file whose name begins with '-' is decoded when it follows "--", also as the first file.
  ProcessOptions inDir;
  // Run from inside the directory, the argument is the bare name "-l1". With the directory in
  // front it would not begin with a dash and would test nothing.
  inDir.workingDirectory = dir;
  ProcessResult dashed = RunProcess({BinaryPath("vorn-decode"), "--", "-l1"}, inDir);
  EXPECT_EQ(dashed.exitCode, 0) << dashed.err;
  EXPECT_EQ(dashed.out, "[Ctrl 1] 0:0000:000 - D-X(003) 01 02 03\n");
}

TEST(Capture, FacilityOptionSwitchesFacilityDecodingOn) {
  // A FACILITY message with a Facility element holding a ROSE invoke.
  Bytes message = Hex("08 01 81 62 1c 0b 91 a1 08 02 01 01 02 01 07 30 00");
  // The four bytes before the message are not part of it: the text counts 17 bytes, 4 + 2 + 11,
  // from the protocol discriminator to the end of the Facility element.
  Bytes capture = Capture({{1, SigPart(0x00, 1, Hex("10 00 00 00") + message)}});
  ProcessResult plain = RunDecode({capture});
  ProcessResult facility = RunDecode({capture}, {"-q"});
  EXPECT_EQ(plain.exitCode, 0);
  EXPECT_EQ(facility.exitCode, 0);
  std::string sig = "[Ctrl 1] 0:0000:000 - SIG-R(017)" + HexText(message) + "\n" + Indent21() + "Q.931  CR81 FACILITY";
  EXPECT_EQ(plain.out.rfind(sig, 0), 0u) << plain.out;
  EXPECT_EQ(facility.out.rfind(sig, 0), 0u) << facility.out;
  // The option may only add text after the common beginning. How the facility is worded is not
  // fixed here.
  EXPECT_GT(facility.out.size(), plain.out.size());
}

// A record of the longest length the reader takes is decoded (the entry and
// the bytes after it); one byte longer is refused.
TEST(Capture, RecordLengthAtItsLimitAndOnePast) {
  Bytes entry = Entry(kRecordLayer1State, 0, U16(3));
  for (uint32_t length : {65535u, 65536u}) {
    // The record length includes the four bytes of controller and note word. With the 12-byte
    // entry, 65535 leaves 65519 zero bytes of filling, which must not be printed as anything.
    Record record{1, entry + Bytes(length - 4 - entry.size(), '\0')};
    ProcessResult r = RunDecode({Capture({record})});
    if (length == 65535) {
      EXPECT_EQ(r.exitCode, 0) << r.err;
      EXPECT_EQ(r.out, "[Ctrl 1] 0:0000:000 - L1_UP\n");
    } else {
      EXPECT_EQ(r.exitCode, 1);
      // Offset 24 is the record's own header: the length is refused there, before the data is
      // read.
      EXPECT_NE(r.err.find("offset 24: record length 65536 is beyond 65535"), std::string::npos) << r.err;
    }
  }
}
