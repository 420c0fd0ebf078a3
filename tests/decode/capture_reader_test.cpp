// The capture reader's rules with two arms and its checks, read in-process:
// each byte order, word order, time-stamp resolution and direction rule with
// an input that only its arm reads right; each length, padding and range
// check with the values on both sides of its boundary, the refused side with
// its message and offset.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "capture/capture_reader.h"
#include "support/pcapng_bytes.h"

using namespace decodetest;

namespace {

struct ReadResult {
  int status = 0;  // of the open, then of the last read: 0 clean end, -1 or 1 a fault
  std::vector<::CaptureRecord> records;
  std::vector<std::string> entries;  // each record's entry bytes
  std::string fault;                 // "offset N: text"
};

ReadResult ReadAll(const Bytes& bytes) {
  static std::unique_ptr<CaptureReader> reader(new CaptureReader);  // large: kept off the stack
  ReadResult result;
  FILE* file = std::tmpfile();
  EXPECT_TRUE(file);
  if (!file) return result;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  CaptureFault fault;
  result.status = CaptureReaderOpenStream(*reader, file, &fault);
  if (result.status == 0) {
    ::CaptureRecord record;
    while ((result.status = CaptureReadRecord(*reader, &record, &fault)) == 1) {
      result.records.push_back(record);
      result.entries.emplace_back(reinterpret_cast<const char*>(record.entry.data), record.entry.size);
    }
  }
  if (result.status != 0) result.fault = "offset " + std::to_string(fault.offset) + ": " + fault.text;
  CaptureReaderClose(*reader);
  std::fclose(file);
  return result;
}

// A trace entry for link type 147: controller word, two zero bytes, a
// layer-1 entry.
Bytes EntryRecord(uint32_t controller = 1) { return U16(controller) + U16(0) + Entry(20, 0, U16(3)); }

Bytes PcapHeader(uint32_t magic, bool big, uint32_t linkType = 147) {
  auto w16 = [&](uint32_t v) { return big ? U16BE(v) : U16(v); };
  auto w32 = [&](uint32_t v) { return big ? U32BE(v) : U32(v); };
  return w32(magic) + w16(2) + w16(4) + w32(0) + w32(0) + w32(65535) + w32(linkType);
}

Bytes PcapRecord(bool big, uint32_t seconds, uint32_t fraction, const Bytes& data) {
  auto w32 = [&](uint32_t v) { return big ? U32BE(v) : U32(v); };
  return w32(seconds) + w32(fraction) + w32(static_cast<uint32_t>(data.size())) +
         w32(static_cast<uint32_t>(data.size())) + data;
}

}  // namespace

// Each arm of the classic header: the magic number picks the byte order and
// whether the fraction counts micro- or nanoseconds. The length 0x20 of the
// record reads as 0x20000000 in the other byte order (refused), and the
// fraction 123456 is 123.456 ms in one unit and 123.456 us in the other.
TEST(CaptureReaderRules, PcapMagicPicksByteOrderAndFractionUnit) {
  struct {
    const char* what;
    uint32_t magic;
    bool big;
    uint64_t nanoseconds;
  } cases[] = {
      {"microseconds, little-endian", 0xA1B2C3D4u, false, 7000000000ull + 123456000ull},
      {"microseconds, big-endian", 0xA1B2C3D4u, true, 7000000000ull + 123456000ull},
      {"nanoseconds, little-endian", 0xA1B23C4Du, false, 7000000000ull + 123456ull},
      {"nanoseconds, big-endian", 0xA1B23C4Du, true, 7000000000ull + 123456ull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ReadResult r = ReadAll(PcapHeader(c.magic, c.big) + PcapRecord(c.big, 7, 123456, EntryRecord(0x0203)));
    ASSERT_EQ(r.status, 0) << r.fault;
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0].nanoseconds, c.nanoseconds);
    EXPECT_EQ(r.records[0].controller, 0x0203u);  // the controller word is little-endian in every file
    EXPECT_EQ(r.entries[0], Entry(20, 0, U16(3)));
  }
}

// The section's byte order, and the time stamp's two words, high first: a
// stamp of 2^32 + 5 units reads wrong with the words the other way round.
TEST(CaptureReaderRules, PcapngByteOrderAndStampWordOrder) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    Pcapng p(big);
    uint64_t units = (uint64_t{1} << 32) + 5;  // microseconds
    ReadResult r = ReadAll(p.Section() + p.Interface(147) + p.Enhanced(0, units, EntryRecord(9)));
    ASSERT_EQ(r.status, 0) << r.fault;
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0].nanoseconds, units * 1000);
    EXPECT_EQ(r.records[0].controller, 9u);
  }
}

// if_tsresol: a power of ten (bit 7 clear) or of two (bit 7 set), each with
// exponents on both sides of where the arithmetic changes (finer than a
// nanosecond, more than 32 binary places); if_tsoffset is signed.
TEST(CaptureReaderRules, TimeResolutionEachArmAndOffsetSign) {
  // 2^40 + 2^20 + 3 units: every place of the arithmetic carries a bit.
  const uint64_t units = (uint64_t{1} << 40) + (uint64_t{1} << 20) + 3;
  auto exact = [&](bool binary, uint32_t exponent) {
    // units / base^exponent seconds in nanoseconds, rounded down.
    unsigned __int128 numerator = static_cast<unsigned __int128>(units) * 1000000000u;
    unsigned __int128 denominator = 1;
    for (uint32_t i = 0; i < exponent; ++i) denominator *= binary ? 2 : 10;
    return static_cast<uint64_t>(numerator / denominator);
  };
  struct {
    int resolution;  // the option's byte; -1: no option (microseconds)
    int64_t offset;
    uint64_t nanoseconds;
  } cases[] = {
      {-1, 0, units * 1000},
      {0, 0, units * 1000000000},  // whole seconds
      {3, 0, units * 1000000},
      {6, 0, units * 1000},
      {9, 0, units},
      {10, 0, units / 10},
      {12, 0, units / 1000},
      {19, 0, units / 10000000000ull},
      {20, 0, units / 100000000000ull},
      {28, 0, units / 10000000000000000000ull},
      {29, 0, 0},
      {0x80, 0, units * 1000000000},  // 2^0
      {0x8A, 0, exact(true, 10)},
      {0x9E, 0, exact(true, 30)},
      {0xA0, 0, exact(true, 32)},
      {0xA1, 0, exact(true, 33)},
      {0xA8, 0, exact(true, 40)},
      {6, 3600, units * 1000 + 3600000000000ull},
      {6, -1, units * 1000 - 1000000000ull},  // an offset before 1970: signed
  };
  Pcapng p(false);
  for (const auto& c : cases) {
    SCOPED_TRACE("if_tsresol " + std::to_string(c.resolution) + ", if_tsoffset " + std::to_string(c.offset));
    Bytes options;
    if (c.resolution >= 0) options += p.Option(9, U8(static_cast<uint32_t>(c.resolution)));
    if (c.offset) options += p.Option(14, p.W32(static_cast<uint32_t>(static_cast<uint64_t>(c.offset) >> 32)) +
                                              p.W32(static_cast<uint32_t>(c.offset)));
    ReadResult r = ReadAll(p.Section() + p.Interface(147, options) + p.Enhanced(0, units, EntryRecord()));
    ASSERT_EQ(r.status, 0) << r.fault;
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0].nanoseconds, c.nanoseconds);
  }
}

// Options lie on four-byte boundaries whatever their length: an option of
// each length 0 to 5 before if_tsresol, and an option whose value runs past
// the block by one byte (its list ends there) beside one that ends with it.
TEST(CaptureReaderRules, OptionPaddingAndFit) {
  Pcapng p(false);
  for (uint32_t length = 0; length <= 5; ++length) {
    SCOPED_TRACE("an option of " + std::to_string(length) + " bytes first");
    Bytes options = p.Option(2, Bytes(length, 'x')) + p.Option(9, U8(3));
    ReadResult r = ReadAll(p.Section() + p.Interface(147, options) + p.Enhanced(0, 1234, EntryRecord()));
    ASSERT_EQ(r.status, 0) << r.fault;
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0].nanoseconds, 1234000000u);
  }
  // The interface's body: link type, reserved, snap length, then one option
  // whose stated length is what is left before the trailer, or one more.
  for (uint32_t extra : {0u, 1u}) {
    SCOPED_TRACE(extra ? "the option one byte past the block" : "the option to the block's end");
    Bytes body = p.W16(147) + p.W16(0) + p.W32(65535) + p.W16(9) + p.W16(4 + extra) + U8(3) + Bytes(3, '\0');
    ReadResult r = ReadAll(p.Section() + p.Block(1, body) + p.Enhanced(0, 1234, EntryRecord()));
    ASSERT_EQ(r.status, 0) << r.fault;
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0].nanoseconds, extra ? 1234000u : 1234000000u);
  }
}

// Who sent a LAPD frame: the packet flags of an enhanced packet block when
// they give a direction, the packet type of LINUX_LAPD, otherwise the C/R
// bit read by the frame's kind (a command of the user side carries 0, its
// response 1). Each arm with an input the others read the other way.
TEST(CaptureReaderRules, LapdDirectionEachArm) {
  Pcapng p(false);
  Bytes sabmeCr0 = Hex("00 01 7f");  // SABME, a command: C/R 0 from the user
  Bytes sabmeCr1 = Hex("02 01 7f");
  Bytes uaCr0 = Hex("00 01 73");  // UA, a response: C/R 0 from the network
  Bytes uaCr1 = Hex("02 01 73");
  Bytes rr = Hex("02 01 01 02");  // supervisory: either; no flags, no rule: received
  Bytes linuxSent = U16BE(4) + Bytes(14, '\0'), linuxReceived = U16BE(0) + Bytes(14, '\0');
  struct {
    const char* what;
    uint32_t linkType;
    Bytes frame;
    int flags;  // -1: no option
    bool sent;
  } cases[] = {
      {"command, C/R 0", 203, sabmeCr0, -1, true},
      {"command, C/R 1", 203, sabmeCr1, -1, false},
      {"response, C/R 0", 203, uaCr0, -1, false},
      {"response, C/R 1", 203, uaCr1, -1, true},
      {"supervisory frame", 203, rr, -1, false},
      {"flags outbound over the C/R bit", 203, sabmeCr1, 2, true},
      {"flags inbound over the C/R bit", 203, sabmeCr0, 1, false},
      {"flags without a direction", 203, sabmeCr0, 0x0C, true},
      {"LINUX_LAPD sent by us", 177, linuxSent + sabmeCr1, -1, true},
      {"LINUX_LAPD to us", 177, linuxReceived + sabmeCr0, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes options = c.flags >= 0 ? p.Option(2, p.W32(static_cast<uint32_t>(c.flags))) : Bytes();
    ReadResult r = ReadAll(p.Section() + p.Interface(c.linkType) + p.Enhanced(0, 0, c.frame, options));
    ASSERT_EQ(r.status, 0) << r.fault;
    ASSERT_EQ(r.records.size(), 1u);
    ASSERT_GE(r.entries[0].size(), 8u);
    uint8_t recordType = static_cast<uint8_t>(r.entries[0][6]);
    EXPECT_EQ(recordType, c.sent ? 3 : 4) << "record type " << int(recordType);
  }
}

// Each check of the classic file with the values on both sides of its
// boundary.
TEST(CaptureReaderRules, PcapChecksAtTheirBoundaries) {
  Bytes head = PcapHeader(0xA1B2C3D4u, false);
  Bytes lapdHead = PcapHeader(0xA1B2C3D4u, false, 203);
  struct {
    const char* what;
    Bytes file;
    size_t records;
    const char* fault;  // "" for none
  } cases[] = {
      {"header of 24 bytes", head, 0, ""},
      {"header of 23 bytes", head.substr(0, 23), 0,
       "offset 0: not a capture file: it ends inside the file header (23 of 24 bytes)"},
      {"link type with frame check bits", PcapHeader(0xA1B2C3D4u, false, 0xF0000093u) + PcapRecord(false, 0, 0, EntryRecord()),
       1, ""},
      {"link type 148", PcapHeader(0xA1B2C3D4u, false, 148), 0,
       "offset 20: link type 148 is not one of 147 (trace entries), 177 (LINUX_LAPD), 203 (LAPD), 252 (q931)"},
      {"entry record of 4 bytes", head + PcapRecord(false, 0, 0, U16(1) + U16(0)), 1, ""},
      {"entry record of 3 bytes", head + PcapRecord(false, 0, 0, U16(1) + U8(0)), 0,
       "offset 24: record of 3 bytes is too short for a trace entry"},
      {"LAPD record of 0 bytes", lapdHead + PcapRecord(false, 0, 0, ""), 1, ""},
      {"record of 65535 bytes", lapdHead + PcapRecord(false, 0, 0, Bytes(65535, '\xfc')), 1, ""},
      {"record of 65536 bytes", lapdHead + PcapRecord(false, 0, 0, Bytes(65536, '\xfc')), 0,
       "offset 24: record length 65536 is beyond 65535"},
      {"record cut one byte short", (head + PcapRecord(false, 0, 0, EntryRecord())).substr(0, 24 + 16 + 9), 0,
       "offset 24: file ends inside a record (9 of 16 bytes)"},
      {"record header of 15 bytes", head + Bytes(15, '\0'), 0,
       "offset 24: file ends inside a record header (15 of 16 bytes)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ReadResult r = ReadAll(c.file);
    EXPECT_EQ(r.records.size(), c.records);
    EXPECT_EQ(r.fault, c.fault);
  }
}

// Each check of pcapng blocks with the values on both sides of its boundary.
TEST(CaptureReaderRules, PcapngChecksAtTheirBoundaries) {
  Pcapng p(false);
  Bytes section = p.Section();  // 28 bytes
  Bytes head = section + p.Interface(147);
  const std::string at = "offset " + std::to_string(head.size()) + ": ";
  auto sectionOfLength = [&](uint32_t length, uint32_t major = 1) {
    Bytes body = p.W32(0x1A2B3C4Du) + p.W16(major) + p.W16(0) + p.W32(0xFFFFFFFFu) + p.W32(0xFFFFFFFFu);
    body.resize(length >= 12 ? length - 12 : 0, '\0');
    return p.W32(0x0A0D0D0Au) + p.W32(length) + body + p.W32(length);
  };
  // An enhanced packet block whose captured length is `captured` and whose
  // block has room for `room` data bytes.
  auto enhanced = [&](uint32_t captured, uint32_t room) {
    Bytes body = p.W32(0) + p.W32(0) + p.W32(0) + p.W32(captured) + p.W32(captured) + EntryRecord();
    body.resize(20 + room, '\0');
    return p.Block(6, body);
  };
  Bytes interfaces;
  for (int i = 0; i < 256; ++i) interfaces += p.Interface(147);
  Bytes unknown16 = p.W32(0x0BADu) + p.W32(16) + Bytes(4, '\0') + p.W32(16);
  struct {
    const char* what;
    Bytes file;
    size_t records;
    std::string fault;
  } cases[] = {
      {"section header of 28 bytes", sectionOfLength(28), 0, ""},
      {"section header of 24 bytes", sectionOfLength(24), 0, "offset 0: section header length 24 does not fit"},
      {"section header of 30 bytes", sectionOfLength(30), 0, "offset 0: section header length 30 does not fit"},
      {"section header of 327680 bytes", sectionOfLength(327680), 0, ""},
      {"section header of 327684 bytes", sectionOfLength(327684), 0,
       "offset 0: section header length 327684 does not fit"},
      {"version 2", sectionOfLength(28, 2), 0, "offset 0: pcapng version 2 is not 1"},
      {"other byte-order magic", p.W32(0x0A0D0D0Au) + p.W32(28) + U32(0x1A2B3C4Eu) + Bytes(16, '\0'), 0,
       "offset 0: section header with the byte-order magic 1a2b3c4e"},
      {"unknown block of 12 bytes", section + p.W32(0x0BADu) + p.W32(12) + p.W32(12), 0, ""},
      {"unknown block of 16 bytes", section + unknown16, 0, ""},
      {"block of 8 bytes", section + p.W32(0x0BADu) + p.W32(8), 0, "offset 28: block length 8 does not fit"},
      {"block of 14 bytes", section + p.W32(0x0BADu) + p.W32(14) + Bytes(6, '\0'), 0,
       "offset 28: block length 14 does not fit"},
      {"interface description of 20 bytes", section + p.Block(1, p.W16(147) + p.W16(0) + p.W32(65535)), 0, ""},
      {"interface description of 16 bytes", section + p.Block(1, p.W16(147) + p.W16(0)), 0,
       "offset 28: interface description of 16 bytes is too short"},
      {"256 interfaces", section + interfaces + p.Enhanced(255, 0, EntryRecord()), 1, ""},
      {"257 interfaces", section + interfaces + p.Interface(147), 0,
       "offset " + std::to_string(section.size() + interfaces.size()) + ": more than 256 interfaces in one section"},
      {"packet of the last interface", head + p.Enhanced(0, 0, EntryRecord()), 1, ""},
      {"packet of one interface past", head + p.Enhanced(1, 0, EntryRecord()), 0,
       at + "packet of interface 1, but the section describes 1"},
      {"captured length to the block's end", head + enhanced(12, 12), 1, ""},
      {"captured length one past the block's end", head + enhanced(13, 12), 0,
       at + "packet of 13 bytes does not fit in its block of 44"},
      {"packet block of 32 bytes", head + enhanced(0, 0), 0, at + "record of 0 bytes is too short for a trace entry"},
      {"packet block of 28 bytes", head + p.Block(6, Bytes(16, '\0')), 0, at + "packet block of 28 bytes is too short"},
      {"old packet block of 32 bytes", head + p.Block(2, Bytes(20, '\0')), 0,
       at + "record of 0 bytes is too short for a trace entry"},
      {"old packet block of 28 bytes", head + p.Block(2, Bytes(16, '\0')), 0, at + "packet block of 28 bytes is too short"},
      {"simple packet block of 16 bytes", head + p.Block(3, p.W32(0)), 0,
       at + "record of 0 bytes is too short for a trace entry"},
      {"simple packet block of 12 bytes", head + p.Block(3, ""), 0, at + "simple packet block of 12 bytes is too short"},
      {"simple packet cut to its original length", head + p.Block(3, p.W32(16) + EntryRecord() + Bytes(2, '\0')), 1, ""},
      {"block of 327680 bytes", head + enhanced(12, 327680 - 32), 1, ""},
      {"block of 327684 bytes", head + enhanced(12, 327684 - 32), 0, at + "block length 327684 is beyond 327680"},
      {"block cut one byte short", (head + enhanced(12, 12)).substr(0, head.size() + 43), 0,
       at + "file ends inside a block (43 of 44 bytes)"},
      {"block header of 7 bytes", head + Bytes(7, '\0'), 0, at + "file ends inside a block header (7 of 8 bytes)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ReadResult r = ReadAll(c.file);
    EXPECT_EQ(r.records.size(), c.records);
    EXPECT_EQ(r.fault, c.fault);
  }
  // The simple packet's data is cut to its original length.
  ReadResult cut = ReadAll(head + p.Block(3, p.W32(16) + EntryRecord() + Bytes(2, '\0')));
  ASSERT_EQ(cut.entries.size(), 1u);
  EXPECT_EQ(cut.entries[0], Entry(20, 0, U16(3)));
}

// A made entry holds at most 3000 bytes: the D-channel entry keeps 2990
// bytes of a frame (its count word still says how long the frame was), the
// signalling part 2984 bytes of the message. Frames on each side of both.
TEST(CaptureReaderRules, MadeEntriesAtTheirRoom) {
  Pcapng p(false);
  for (uint32_t size : {2987u, 2988u, 2990u, 2991u}) {
    SCOPED_TRACE("UI frame of " + std::to_string(size) + " bytes");
    Bytes frame = Hex("00 01 03") + Bytes(size - 3, '\x08');
    ReadResult r = ReadAll(p.Section() + p.Interface(203) + p.Enhanced(0, 0, frame));
    ASSERT_EQ(r.status, 0) << r.fault;
    ASSERT_EQ(r.records.size(), 2u);
    const std::string& d = r.entries[0];
    EXPECT_EQ(d.size(), 8 + 2 + std::min(size, 2990u));
    EXPECT_EQ(static_cast<uint8_t>(d[8]) | static_cast<uint8_t>(d[9]) << 8, static_cast<int>(size));
    EXPECT_EQ(d.substr(10), frame.substr(0, std::min(size, 2990u)));
    const std::string& part = r.entries[1];
    uint32_t kept = std::min(size - 3, 2984u);
    EXPECT_EQ(part.size(), 12 + 4 + kept);
    EXPECT_EQ(static_cast<uint8_t>(part[10]) | static_cast<uint8_t>(part[11]) << 8, static_cast<int>(4 + kept));
  }
}

// Option values at the sizes their readers need (if_tsresol 1 byte,
// if_tsoffset 8, epb_flags 4) and one byte short; the exported PDU's tags
// at the packet's end and the dissector's name on each side of "q931"; the
// direction of an exported PDU from its flags; a LAPD frame without a
// message gives no part.
TEST(CaptureReaderRules, OptionSizesTagsAndDirectionsOfExportedPdus) {
  Pcapng p(false);
  Bytes head = p.Section();
  struct {
    const char* what;
    Bytes options;
    uint64_t nanoseconds;
  } stamps[] = {
      {"if_tsresol of 1 byte", p.Option(9, U8(3)), 5000000000ull},
      {"if_tsresol of 0 bytes: microseconds", p.Option(9, ""), 5000000ull},
      {"if_tsoffset of 8 bytes", p.Option(14, p.W32(0) + p.W32(2)), 5000000ull + 2000000000ull},
      {"if_tsoffset of 7 bytes: none", p.Option(14, (p.W32(0) + p.W32(2)).substr(0, 7)), 5000000ull},
  };
  for (const auto& c : stamps) {
    SCOPED_TRACE(c.what);
    ReadResult r = ReadAll(head + p.Interface(147, c.options) + p.Enhanced(0, 5000, EntryRecord()));
    ASSERT_EQ(r.status, 0) << r.fault;
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0].nanoseconds, c.nanoseconds);
  }
  // The signalling direction word of the part made from an exported PDU.
  auto pdu = [](const char* name) {
    Bytes n(name);
    return U16BE(12) + U16BE(static_cast<uint32_t>(n.size())) + n + U16BE(0) + U16BE(0) + Hex("08 01 81 45");
  };
  struct {
    const char* what;
    Bytes packet;
    int flags;      // -1: no epb_flags
    int direction;  // the part's direction word; -1: no record
  } pdus[] = {
      {"q931, outbound", pdu("q931"), 2, 32},
      {"q931, inbound", pdu("q931"), 1, 16},
      {"q931, flags of 2 bytes: no direction", pdu("q931"), -2, 0},
      {"q931 without flags", pdu("q931"), -1, 0},
      {"q932", pdu("q932"), 2, -1},
      {"q93", pdu("q93"), 2, -1},
      {"q9310", pdu("q9310"), 2, -1},
      {"the name's tag longer than the packet", U16BE(12) + U16BE(40) + Bytes("q931"), 2, -1},
  };
  for (const auto& c : pdus) {
    SCOPED_TRACE(c.what);
    Bytes options = c.flags >= 0 ? p.Option(2, p.W32(static_cast<uint32_t>(c.flags)))
                    : c.flags == -2 ? p.Option(2, p.W16(2))
                                    : Bytes();
    ReadResult r = ReadAll(head + p.Interface(252) + p.Enhanced(0, 0, c.packet, options));
    ASSERT_EQ(r.status, 0) << r.fault;
    if (c.direction < 0) {
      EXPECT_EQ(r.records.size(), 0u);
      continue;
    }
    ASSERT_EQ(r.records.size(), 1u);
    ASSERT_GE(r.entries[0].size(), 14u);
    EXPECT_EQ(static_cast<uint8_t>(r.entries[0][12]) | static_cast<uint8_t>(r.entries[0][13]) << 8, c.direction);
  }
  // An I frame of its four octets and a UI frame of three: the D-channel entry alone.
  for (const char* frame : {"00 01 00 00", "00 01 03"}) {
    ReadResult r = ReadAll(head + p.Interface(203) + p.Enhanced(0, 0, Hex(frame)));
    EXPECT_EQ(r.records.size(), 1u) << frame;
  }
}

// A file that cannot be read (a folder) is a read error, not an empty file.
TEST(CaptureReaderRules, ReadErrorIsReported) {
  static std::unique_ptr<CaptureReader> reader(new CaptureReader);
  CaptureFault fault;
  int status = CaptureReaderOpen(*reader, ".", &fault);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(std::string(fault.text), "read error (Is a directory)");
  CaptureReaderClose(*reader);
}

// A file read while it is written, one byte more at each look: every record
// comes out once, whole and in order, as a reading of the whole file gives
// them; a cut header, block or record is never a fault. A fault of the bytes
// written stays one.
TEST(CaptureReaderRules, GrowingFileGivesEachRecordOnceWhole) {
  static std::unique_ptr<CaptureReader> reader(new CaptureReader);
  Pcapng p(false);
  Bytes lapdFrame = Hex("00 81 00 00 08 01 02 05 04 03 80 90 a3");  // an I frame with a SETUP
  Bytes pcapng = p.Section() + p.Interface(147) + p.Enhanced(0, 1000, EntryRecord(1)) +
                 p.W32(0x0BADu) + p.W32(16) + Bytes(4, '\0') + p.W32(16) + p.Interface(203) +
                 p.Enhanced(1, 2000, lapdFrame) + p.Simple(EntryRecord(2));
  Bytes pcap = PcapHeader(0xA1B2C3D4u, false) + PcapRecord(false, 1, 0, EntryRecord(1)) +
               PcapRecord(false, 2, 0, EntryRecord(3));
  std::string dir = MakeTempDirectory();
  std::string path = dir + "/growing.pcap";
  for (bool classic : {false, true}) {
    const Bytes& file = classic ? pcap : pcapng;
    ReadResult whole = ReadAll(file);
    ASSERT_EQ(whole.status, 0) << whole.fault;
    ASSERT_GE(whole.records.size(), 2u);
    WriteFileText(path, "");
    CaptureFault fault;
    ASSERT_EQ(CaptureReaderOpenGrowing(*reader, path.c_str(), &fault), 0);
    std::vector<std::string> entries;
    FILE* writer = std::fopen(path.c_str(), "ab");
    ASSERT_TRUE(writer);
    for (size_t written = 0; written <= file.size(); ++written) {
      if (written) {
        std::fputc(static_cast<unsigned char>(file[written - 1]), writer);
        std::fflush(writer);
      }
      ::CaptureRecord record;
      int got;
      while ((got = CaptureReadRecord(*reader, &record, &fault)) == 1)
        entries.emplace_back(reinterpret_cast<const char*>(record.entry.data), record.entry.size);
      ASSERT_EQ(got, 0) << written << ": offset " << fault.offset << ": " << fault.text;
    }
    EXPECT_EQ(entries, whole.entries);
    EXPECT_EQ(reader->offset, file.size());
    // Bytes that no block can be: a fault as in any file (in the classic
    // file they are half a record header, which waits).
    std::fwrite(p.W32(0x0BADu).data(), 1, 4, writer);
    std::fwrite(p.W32(13).data(), 1, 4, writer);
    std::fflush(writer);
    ::CaptureRecord record;
    EXPECT_EQ(CaptureReadRecord(*reader, &record, &fault), classic ? 0 : -1);
    std::fclose(writer);
    CaptureReaderClose(*reader);
  }
  std::remove(path.c_str());
  std::remove(dir.c_str());
}
