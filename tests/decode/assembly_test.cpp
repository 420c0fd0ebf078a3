// Reassembly of signalling-message and event parts, the SIG line, the events
// built from assembled bytes, and the register dump: sequences of entries
// decoded by vorn-decode, whose decoder state runs on from entry to entry.
#include <gtest/gtest.h>

#include "support/decode_test_support.h"

using namespace decodetest;

namespace {

// A part record: type, qualifier, kind, and its bytes.
Bytes Part(uint8_t type, uint8_t qualifier, uint16_t kind, const Bytes& bytes) {
  // The payload is the kind, the byte count and then the bytes. The count is taken from the bytes
  // themselves, so a part built here never claims more or fewer than it carries.
  return Entry(type, qualifier, U16(kind) + U16(static_cast<uint32_t>(bytes.size())) + bytes);
}
// Kind 0 means more parts follow and decodes to "MORE"; a nonzero kind completes the assembly and
// chooses how it is printed. In the qualifier, bit 0 marks a continuation.
Bytes SigPart(uint8_t qualifier, uint16_t kind, const Bytes& bytes) {
  return Part(kRecordSignallingPart, qualifier, kind, bytes);
}
Bytes EventPart(uint8_t qualifier, uint16_t kind, const Bytes& bytes) {
  return Part(kRecordEventPart, qualifier, kind, bytes);
}

// An event record in one part.
Bytes Event(uint16_t kind, const Bytes& bytes) { return EventPart(0x00, kind, bytes); }

// The entries of one sequence depend on each other: an expected text may hold bytes that came with
// earlier entries, so reordering or removing an entry changes the texts after it.
struct Sequence {
  const char* name;
  std::vector<Bytes> entries;
  std::vector<std::string> texts;  // one per entry, after the prefix, without the closing newline
};

// Each sequence is decoded in a single call, which lets the bytes waiting after one entry reach
// the next.
void ExpectSequences(const std::vector<Sequence>& sequences) {
  for (const Sequence& s : sequences) {
    SCOPED_TRACE(s.name);
    std::vector<std::string> records = SplitRecords(DecodeText(s.entries));
    // The count must match before texts is indexed by record. A mismatch returns from this helper,
    // so the sequences after it are not run.
    ASSERT_EQ(records.size(), s.texts.size());
    for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i], Line(s.texts[i])) << "record " << i;
  }
}

// The decoded form of the message bytes 08 01 81 05: protocol discriminator, reference length 1,
// reference 81 and message type 05. With type 45 the same bytes give kDisc.
const std::string kSetup = Indent21() + "Q.931  CR81 SETUP";
const std::string kDisc = Indent21() + "Q.931  CR81 DISC";
// What the message decoder prints when no message bytes are left. It starts with the indentation
// and no newline, so it can follow a SIG header on the same line.
const std::string kShort = Indent21() + "Header length error";

}  // namespace

// A refused part also prints "MORE", so only the next completed record shows what was kept. After
// the refused "aa bb", the following message decodes from its own bytes alone; had the two bytes
// stayed, its four-byte header would have shifted. A continuation of another record type likewise
// loses the waiting "10 00", whereas an event part with qualifier 0 takes over the waiting
// signalling bytes.
TEST(Assembly, PartsJoinAndContinuationsFollowTheirAssembly) {
  // In the first sequence the parts join to 10 00 00 00 08 01 81 05: four header bytes, then the
  // four message bytes counted in "SIG-R(004)".
  ExpectSequences({
      {"three parts, the first with qualifier 2",
       {SigPart(0x02, 0, Hex("10 00 00")), SigPart(0x03, 0, Hex("00 08 01")), SigPart(0x03, 1, Hex("81 05"))},
       {"MORE", "MORE", "SIG-R(004) 08 01 81 05\n" + kSetup}},
      {"three parts, the first with qualifier 0",
       {SigPart(0x00, 0, Hex("10 00 00")), SigPart(0x01, 0, Hex("00 08 01")), SigPart(0x01, 1, Hex("81 05"))},
       {"MORE", "MORE", "SIG-R(004) 08 01 81 05\n" + kSetup}},
      {"a continuation after a completed message is refused, the next is accepted",
       {SigPart(0x02, 1, Hex("20 00 00 00 08 01 81 05")), SigPart(0x01, 0, Hex("aa bb")),
        SigPart(0x01, 1, Hex("00 00 00 00 08 01 81 45"))},
       {"SIG-X(004) 08 01 81 05\n" + kSetup, "MORE", "SIG-x(004) 08 01 81 45\n" + kDisc}},
      {"a continuation of another record type is refused",
       {SigPart(0x02, 0, Hex("10 00")), EventPart(0x03, 0, Hex("aa")), EventPart(0x01, 3, Hex("01 02"))},
       {"MORE", "MORE", "EVENT0003 - 01 02"}},
      {"a part with qualifier 0 keeps what is waiting",
       {SigPart(0x00, 0, Hex("13 00")), SigPart(0x00, 1, Hex("00 00 08 01 81 05"))},
       {"MORE", "SIG-R(004) 08 01 81 05\n" + kSetup}},
      {"a first part with another qualifier drops what is waiting",
       {SigPart(0x00, 0, Hex("aa bb")), SigPart(0x04, 1, Hex("10 00 00 00 08 01 81 05"))},
       {"MORE", "SIG-R(004) 08 01 81 05\n" + kSetup}},
      {"signalling and event parts share the assembly",
       {SigPart(0x00, 0, Hex("01 02")), EventPart(0x00, 3, Hex("03"))},
       {"MORE", "EVENT0003 - 01 02 03"}},
      {"other kinds print the bytes",
       {SigPart(0x00, 0x0302, Hex("01 02 03")), EventPart(0x00, 0x0103, Hex("0a")), EventPart(0x00, 0x0100, Hex("0b"))},
       {"MSG0302 - 01 02 03", "EVENT0103 - 0A", "EVENT0100 - 0B"}},
  });
}

// The first byte picks the form: 00 gives x, 10 and 13 give R, 20 gives X and 42 gives SIG-EVENT.
// The number in brackets is the assembled length minus the four header bytes, so it goes negative
// for a cut header: two bytes give -02 and none give -04. Header bytes of ff ff do not alter it.
TEST(Assembly, SigLineForms) {
  ExpectSequences({
      {"kinds",
       {SigPart(0x00, 1, Hex("00 00 ff ff 08 01 81 05")), SigPart(0x00, 0x0101, Hex("13 00 00 00 08 01 81 05")),
        SigPart(0x00, 1, Hex("20 00 00 00 08 01 81 05")), SigPart(0x00, 1, Hex("42 00 00 00 01 02"))},
       {"SIG-x(004) 08 01 81 05\n" + kSetup, "SIG-R(004) 08 01 81 05\n" + kSetup, "SIG-X(004) 08 01 81 05\n" + kSetup,
        "SIG-EVENT 0042 01 02\n"}},
      // Without message bytes the header stays alone and the message decoder
      // reports the missing header after its indentation on the same line.
      {"four bytes or fewer",
       {SigPart(0x00, 1, Hex("10 00 00 00")), SigPart(0x00, 1, Hex("00 00")), SigPart(0x00, 1, Hex("20")),
        SigPart(0x00, 1, ""), SigPart(0x00, 1, Hex("42 00 00"))},
       {"SIG-R(000)" + kShort, "SIG-x(-02)" + kShort, "SIG-X(-03)" + kShort, "SIG-x(-04)" + kShort, "SIG-EVENT 0042"}},
  });
}

TEST(Assembly, OverflowKeepsTheFirst1004Bytes) {
  Bytes first = Counting(1000);
  Bytes second = Counting(10, 0xA0);
  // 1000 bytes are waiting and 10 arrive, so four still fit and six are dropped; " cont" after the
  // bytes marks the loss.
  Bytes kept = first + second.substr(0, 4);
  std::vector<std::string> records =
      SplitRecords(DecodeText({SigPart(0x02, 0, first), SigPart(0x03, 5, second), SigPart(0x00, 5, Hex("01")),
                               SigPart(0x02, 0, Hex("10 00 00 00 08 01 81 05") + Counting(992)),
                               SigPart(0x03, 1, Counting(10)), SigPart(0x00, 5, Hex("02"))}));
  // Guards the indexing below. Records 0 and 3 are the unfinished first parts and are not
  // compared.
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(records[1], Line("MSG0005 -" + HexText(kept) + " cont"));
  EXPECT_EQ(records[2], Line("MSG0005 - 01"));  // the assembly starts afresh
  // The first part holds 8 + 992 = 1000 bytes, and four more fit from the second. Less the header,
  // that leaves 4 + 992 + 4 = 1000 message bytes.
  std::string sig = Line("SIG-R(1000)" + HexText(Hex("08 01 81 05") + Counting(992) + Counting(4)) + " cont\n" + kSetup);
  // Only the start is compared, because the filler bytes after SETUP are decoded too and print
  // more. The last character is left off since it is the newline added by Line.
  EXPECT_EQ(records[4].substr(0, sig.size() - 1), sig.substr(0, sig.size() - 1));
  EXPECT_EQ(records[5], Line("MSG0005 - 02"));
}

// The low byte of the kind selects the event and the high byte the call state, or for a SPID event
// its text: 0x0A01 is a failed call in state 0x0A, 'Active'. Data of 00 ff reports a timeout with
// the timer belonging to that state, and ff ff a lost link whose fifth byte, 08 to 0a, adds the
// reason. Other data is a message behind four header bytes, printed for first bytes 00, 10 and 20
// but not for 13.
TEST(Assembly, CallFailedAndSpidEvents) {
  // SPID data starts with a length byte, which is limited to the bytes present: 14 hex promises 20
  // characters, but "ABC" prints as it is. High bytes 00 and 06 have no text, leaving just the
  // quoted SPID.
  ExpectSequences({
      {"call failed",
       {Event(0x0A01, Hex("00 ff")), Event(0x0501, Hex("01 00")), Event(0x0001, Hex("00 ff")),
        Event(0x0101, Hex("ff ff 00 00 08")), Event(0x0101, Hex("ff ff 00 00 09")), Event(0x0101, Hex("ff ff 00 00 0a")),
        Event(0x0101, Hex("ff ff 00 00 07")), Event(0x0101, Hex("ff ff")), Event(0x1901, Hex("00 ff")),
        Event(0x0A01, Hex("10 00 00 00 08 01 81 45")), Event(0x0A01, Hex("20 00 00 00 08 01 81 45")),
        Event(0x0A01, Hex("00 00 00 00 08 01 81 45")), Event(0x0A01, Hex("13 00 00 00 08 01 81 45")),
        Event(0x0201, "")},
       {"EVENT: Call failed in State 'Active'\n" + Indent21() + "Signaling Timeout T309",
        "EVENT: Call failed in State ''\n",
        "EVENT: Call failed in State 'Null state'\n" + Indent21() + "Signaling Timeout ",
        "EVENT: Call failed in State 'Call initiated'\n" + Indent21() + "Link disconnected, Layer-1 error (cable or NT)",
        "EVENT: Call failed in State 'Call initiated'\n" + Indent21() + "Link disconnected, Layer-2 error",
        "EVENT: Call failed in State 'Call initiated'\n" + Indent21() + "Link disconnected, TEI error",
        "EVENT: Call failed in State 'Call initiated'\n" + Indent21() + "Link disconnected",
        "EVENT: Call failed in State 'Call initiated'\n" + Indent21() + "Link disconnected",
        "EVENT: Call failed in State 'Overlap receiving'\n" + Indent21() + "Signaling Timeout T302",
        "EVENT: Call failed in State 'Active'\n" + kDisc, "EVENT: Call failed in State 'Active'\n" + kDisc,
        "EVENT: Call failed in State 'Active'\n" + kDisc, "EVENT: Call failed in State 'Active'\n",
        "EVENT: Call failed in State 'Overlap sending'\n" + kShort}},
      {"states beyond the tables show their number",
       {Event(0x1A01, Hex("00 ff")), Event(0xFF01, Hex("01 00"))},
       {"EVENT: Call failed in State 'UNKNOWN(1a)'\n" + Indent21() + "Signaling Timeout UNKNOWN(1a)",
        "EVENT: Call failed in State 'UNKNOWN(ff)'\n"}},
      {"SPID",
       {Event(0x0202, Hex("0a") + "0123456789"), Event(0x0002, Hex("0a") + "0123456789"), Event(0x0102, Hex("00")),
        Event(0x0302, Hex("01") + "7"), Event(0x0402, Hex("01") + "7"), Event(0x0502, Hex("02") + "77"),
        Event(0x0602, Hex("01") + "7"), Event(0x0202, Hex("14") + "ABC"), Event(0x0202, "")},
       {"EVENT: SPID accepted '0123456789'", " '0123456789'", "EVENT: SPID rejected ''",
        "EVENT: Timeout, resend SPID '7'", "EVENT: Layer-2 failed, resend SPID '7'",
        "EVENT: Call attempt on inactive SPID '77'", " '7'", "EVENT: SPID accepted 'ABC'", "EVENT: SPID accepted ''"}},
  });
}

// Each half is 20 words. Qualifier 0 only stores the first half; qualifiers 1 and 2 both deliver
// the second and print the whole dump, with zeros for a first half that never came.
TEST(Assembly, RegisterDump) {
  Bytes first, second;
  // Each value is 0x10 plus the word's index, so a misplaced register shows at once: sr is word 0
  // and t7 is word 19, 00000023.
  for (uint32_t i = 0; i < 20; ++i) first += U32(0x10 + i);
  // Word 18, a0000012, appears nowhere in the expected dump.
  for (uint32_t i = 0; i < 19; ++i) second += U32(0xA0000000u + i);
  // The last word gives the exception class, of which only the low 16 bits are printed: 0023.
  second += U32(0x12340023);
  const std::string kSecondHalf =
      "s0  = a0000000\ts1  = a0000001\ts2  = a0000002\ts3  = a0000003\n"
      "s4  = a0000004\ts5  = a0000005\ts6  = a0000006\ts7  = a0000007\n"
      "t8  = a0000008\tt9  = a0000009\tk0  = a000000a\tk1  = a000000b\n"
      "gp  = a000000c\tsp  = a000000d\ts8  = a000000e\tra  = a000000f\n"
      "mdlo= a0000010\tmdhi= a0000011\n";
  Bytes cause23 = first;
  // Overwrites word 1, the cr register, in place, so the half keeps its length and the other words
  // their positions.
  cause23.replace(4, 4, U32(23 << 2));
  Bytes cause13 = first;
  // The two low bits are set to show that they play no part: 13 << 2 | 3 is 55, and bits 2 to 6
  // still read 13.
  cause13.replace(4, 4, U32(13 << 2 | 3));
  // In the last dump cr is 0x11, whose bits 2 to 6 hold 4, "Address error load"; in the first dump
  // cr is 0, which reads as "interrupt".
  ExpectSequences({
      {"halves",
       {Entry(kRecordRegisterDump, 1, second), Entry(kRecordRegisterDump, 0, first),
        Entry(kRecordRegisterDump, 2, second)},
       {"Register Dump part #2 received, printing now:\n"
        "CPU Exception Class: 0023 Code:interrupt                  \n"
        "sr  = 00000000\tcr  = 00000000\tepc = 00000000\tvadr= 00000000\n"
        "zero= 00000000\tat  = 00000000\tv0  = 00000000\tv1  = 00000000\n"
        "a0  = 00000000\ta1  = 00000000\ta2  = 00000000\ta3  = 00000000\n"
        "t0  = 00000000\tt1  = 00000000\tt2  = 00000000\tt3  = 00000000\n"
        "t4  = 00000000\tt5  = 00000000\tt6  = 00000000\tt7  = 00000000\n" +
            kSecondHalf,
        "Register Dump part #1 received.",
        "Register Dump part #2 received, printing now:\n"
        "CPU Exception Class: 0023 Code:Address error load         \n"
        "sr  = 00000010\tcr  = 00000011\tepc = 00000012\tvadr= 00000013\n"
        "zero= 00000014\tat  = 00000015\tv0  = 00000016\tv1  = 00000017\n"
        "a0  = 00000018\ta1  = 00000019\ta2  = 0000001a\ta3  = 0000001b\n"
        "t0  = 0000001c\tt1  = 0000001d\tt2  = 0000001e\tt3  = 0000001f\n"
        "t4  = 00000020\tt5  = 00000021\tt6  = 00000022\tt7  = 00000023\n" +
            kSecondHalf}},
  });
  // The exception texts by bits 2 to 6 of the first half's word 1.
  std::vector<std::string> records =
      SplitRecords(DecodeText({Entry(kRecordRegisterDump, 0, cause23), Entry(kRecordRegisterDump, 1, second),
                               Entry(kRecordRegisterDump, 0, cause13), Entry(kRecordRegisterDump, 1, second)}));
  ASSERT_EQ(records.size(), 4u);
  EXPECT_NE(records[1].find("Code:WATCH                      \n"), std::string::npos) << records[1];
  // Also shows that a newer first half replaces the stored one, as record 1 was printed from cause
  // 23.
  EXPECT_NE(records[3].find("Code:Unknown Code               \n"), std::string::npos) << records[3];
}
