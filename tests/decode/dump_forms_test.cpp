// The dump forms around the B-channel trace length (-l), the sample lines,
// and entries whose bytes end before their fields or counts do.
#include <gtest/gtest.h>

#include "support/decode_test_support.h"

using namespace decodetest;

namespace {

// Feeds hand-built trace entries to the decoder and compares the printed records with expected
// texts. A table pairs entry bytes with a text, and one decoder run prints the whole table, so the
// position in the output ties a record to its case. Small builders make payloads of counting
// bytes, and matching text builders derive the expected dump from the same bytes. The register
// dump is checked apart from the tables, because its text comes from two entries together.
struct DumpCase {
  const char* name;
  Bytes entry;
  std::string text;
};

// Decodes the whole table in one run under the same options. The size check must stop the test
// first, since the loop indexes records by case; an entry that prints nothing must still yield a
// record.
void ExpectDumps(const std::vector<std::string>& args, const std::vector<DumpCase>& cases) {
  std::vector<Bytes> entries;
  for (const DumpCase& c : cases) entries.push_back(c.entry);
  std::vector<std::string> records = SplitRecords(DecodeText(entries, args));
  ASSERT_EQ(records.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(records[i], Line(cases[i].text));
  }
}

// The payload is a 16-bit count followed by that many bytes, so cutting the entry later leaves a
// count larger than the data.
Bytes B(uint32_t n) { return Entry(kRecordBChannelSent, 1, U16(n) + Counting(n)); }
Bytes D(uint32_t n) { return Entry(kRecordDChannelSent, 0, U16(n) + Counting(n)); }

std::string Numbered(uint32_t offset, uint32_t first, uint32_t count) {
  // With a four-digit offset the head takes 12 characters and its terminating 0, which fits the 16
  // bytes.
  char head[16];
  snprintf(head, sizeof head, "\n  (%04u) - ", offset);
  return head + HexText(Counting(count, first));
}

// The eye text of 16-bit samples, high byte first.
std::string EyeSamples(const Bytes& bytes) {
  std::string text;
  // Stops at the last whole pair; a single byte left over would be dropped.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // Bytes 34 12 become " 12 34" after the swap, and the two cuts join them to "1234".
    std::string pair = HexText(bytes.substr(i + 1, 1) + bytes.substr(i, 1));  // " HH LL"
    text += " " + pair.substr(1, 2) + pair.substr(4, 2);
  }
  return text;
}

}  // namespace

TEST(DumpForms, AroundTheTraceLength) {
  // Without -l the cap is 30 bytes: a count of 30 prints in full, 31 prints 30 bytes and " cont".
  ExpectDumps({}, {
      {"short form", B(5), "B1-X(005)" + HexText(Counting(5))},
      {"short form at the cap", B(30), "B1-X(030)" + HexText(Counting(30))},
      {"short form over the cap", B(31), "B1-X(031)" + HexText(Counting(30)) + " cont"},
      {"capped run over the cap", D(40), "D-X(040)" + HexText(Counting(30)) + " cont"},
  });
  // The trace length picks the B-channel form, not the count: from 31 on even 5 bytes get a
  // numbered line, while the D-channel stays a plain run.
  ExpectDumps({"-l31"}, {
      {"long form, one line", B(5), "B1-X(005)" + Numbered(0, 0, 5)},
      {"capped run", D(31), "D-X(031)" + HexText(Counting(31))},
  });
  ExpectDumps({"-l40"}, {
      {"long form cut at the cap", B(50), "B1-X(050)" + Numbered(0, 0, 20) + Numbered(20, 20, 20) + " cont"},
  });
  // Lines hold 20 bytes, so a cap of 45 gives 20 + 20 + 5 before " cont".
  ExpectDumps({"-l45"}, {
      {"long form, last line short", B(100), "B1-X(100)" + Numbered(0, 0, 20) + Numbered(20, 20, 20) + Numbered(40, 40, 5) + " cont"},
  });
  ExpectDumps({"-l65536"}, {  // taken modulo 65536: a trace length of 0
      {"short form shows the first byte", B(3), "B1-X(003) 00 cont"},
      {"capped run shows nothing", D(3), "D-X(003) cont"},
      {"no bytes, no cont", B(0), "B1-X(000)"},
      {"capped run without bytes", D(0), "D-X(000)"},
  });
  // The count keeps its own value, 2100 in four digits, although 2048 bytes are shown.
  ExpectDumps({"-l3000"}, {  // lowered to 2048
      {"long form, all lines", B(45), "B1-X(045)" + Numbered(0, 0, 20) + Numbered(20, 20, 20) + Numbered(40, 40, 5)},
      {"capped run", D(2100), "D-X(2100)" + HexText(Counting(2048)) + " cont"},
  });
  // A literal 0 leaves the cap at 30, unlike 65536, which becomes a real cap of 0.
  ExpectDumps({"-l0"}, {{"default kept", D(31), "D-X(031)" + HexText(Counting(30)) + " cont"}});
  // Modulo 65536, -1 is 65535, which is then lowered to 2048.
  ExpectDumps({"-l-1"}, {{"lowered to 2048", D(2049), "D-X(2049)" + HexText(Counting(2048)) + " cont"}});
}

TEST(DumpForms, SampleLines) {
  Bytes eye(120, '\0');
  // Steps of 7 keep neighbouring bytes different, so swapped or lost bytes show; the cast wraps
  // from i = 37 (259 becomes 3).
  for (size_t i = 0; i < eye.size(); ++i) eye[i] = static_cast<char>(i * 7);
  // Audio bytes print with their bits reversed, high byte first: 01 80 gives 0180, and 0f gives
  // F0. A line holds 20 bytes, so byte 21 starts a line at offset 0020.
  ExpectDumps({}, {
      // Eye lines longer than the line buffer holds are printed whole.
      {"eye, 60 samples on one line", Entry(kRecordEyeSamples, 1, U16(120) + eye), "[*,1] EYE" + EyeSamples(eye)},
      // A sample's byte beyond the count shows as ??.
      {"eye, odd count", Entry(kRecordEyeSamples, 1, U16(3) + Hex("34 12 56 78")), "[*,1] EYE 1234 ??56"},
      {"audio, odd count", Entry(kRecordAudioSamples, 1, U16(3) + Hex("01 80 0f 78")),
       "Audio1 (003)\n  (0000) - [*,1] SAMPLE[] 0180 ??F0"},
      {"audio, 21 bytes", Entry(kRecordAudioSamples, 1, U16(21) + Bytes(21, '\x80') + Hex("ff")),
       "Audio1 (021)\n  (0000) - [*,1] SAMPLE[]" + [] { std::string s; for (int i = 0; i < 10; ++i) s += " 0101"; return s; }() +
           "\n  (0020) - [*,1] SAMPLE[] ??01"},
  });
}

TEST(DumpForms, EntriesCutShortShowWhatTheyHold) {
  // The CAPI length of 20 includes its own two bytes: a 12-byte header and 8 bytes of parameters.
  Bytes capi = Entry(kRecordCapi20Put, 0,
                     U16(20) + U16(1) + U8(2) + U8(0x80) + U16(5) + U32(0x101) + Hex("aa bb cc dd ee ff 11 22"));
  // The entry header takes 8 bytes and the count 2, so a cut at 13 leaves three data bytes and a
  // cut at 10 leaves none. For CAPI a cut at 22 leaves the full header and AA BB.
  ExpectDumps({}, {
      // Counts that reach past the entry: the bytes present, then " cont".
      {"capped run", D(10).substr(0, 13), "D-X(010) 00 01 02 cont"},
      {"B-channel data", B(10).substr(0, 13), "B1-X(010) 00 01 02 cont"},
      {"B-channel data, none present", B(10).substr(0, 10), "B1-X(010) cont"},
      {"eye samples", Entry(kRecordEyeSamples, 1, U16(6) + Hex("34 12 56 78 9a bc")).substr(0, 13),
       "[*,1] EYE 1234 ??56 cont"},
      {"audio samples", Entry(kRecordAudioSamples, 1, U16(6) + Hex("01 80 0f 00 00 00")).substr(0, 13),
       "Audio1 (006)\n  (0000) - [*,1] SAMPLE[] 0180 ??F0 cont"},
      {"audio samples, none present", Entry(kRecordAudioSamples, 1, U16(6)).substr(0, 10), "Audio1 (006) cont"},
      {"CAPI parameters", capi.substr(0, 22), "CAPI20_PUT(020) APPL 0001 0005:00000101 CONNECT REQ\n" + std::string(46, ' ') + " AA BB cont"},
      // Texts without their 0 end with the entry.
      {"text", Entry(kRecordText, 0, "abcd"), "abcd"},
      {"task text", Entry(kRecordTaskText, 0, U16(3) + U16(0) + "xyz").substr(0, 15), "TASK 03: xyz"},
      // Fixed fields past the entry read as 0.
      {"word missing", Entry(kRecordUtaskToPc, 0, U16(0x0123)).substr(0, 8), "UTASK->PC(00)"},
      {"layer-1 state missing", Entry(kRecordLayer1State, 0, U16(3)).substr(0, 9), "SYNC_LOST"},
      {"MDL error, one character present", Entry(kRecordMdlError, 0, Hex("41 42")).substr(0, 9), "MDL-ERROR(A)"},
      {"network-layer fields", Entry(kRecordNetworkIndication, 0, Hex("0f 02 01 07")).substr(0, 9),
       "[00] N-CDATA IND Id:00, Ch:00"},
      {"QPK fields", Entry(kRecordQpkIndication, 0, Hex("01 02 00 01 01 00 00 03")).substr(0, 12),
       "QPK[02] S-UNKNOWN(00) IND Id:DSIG_ID, Ch:01 DELIVERY A(01)"},
      {"CAPI header", capi.substr(0, 12), "CAPI20_PUT(020) APPL 0001 0000:00000000 CMD(0) SUB(0)\n" + std::string(46, ' ') + " cont"},
      {"header without record type", Entry(kRecordDChannelSent, 0, U16(0)).substr(0, 6), ""},
      {"no bytes at all", "", ""},
  });
  // A part that announces more bytes than its entry holds: what is present is
  // assembled and the message ends with " cont".
  Bytes part = Entry(kRecordSignallingPart, 0, U16(5) + U16(10) + Hex("aa bb cc dd ee ff"));
  // The cut at 16 leaves four of the ten announced bytes. The second part reuses message number 5
  // and must print 01 alone, without bytes carried over.
  ExpectDumps({}, {
      {"part cut short", part.substr(0, 16), "MSG0005 - AA BB CC DD cont"},
      {"next message complete", Entry(kRecordSignallingPart, 0, U16(5) + U16(1) + Hex("01")), "MSG0005 - 01"},
  });
  // Register words past the entry are 0.
  Bytes words;
  // Gives each word one repeated hex digit, 1 to F, so a value names its position; the modulo
  // keeps the product within 32 bits.
  for (uint32_t i = 0; i < 20; ++i) words += U32(0x11111111u * (i % 15 + 1));
  // The first entry ends in the middle of its fourth word, the second after 18 whole words.
  std::vector<std::string> records = SplitRecords(DecodeText({Entry(kRecordRegisterDump, 0, words).substr(0, 8 + 4 * 3 + 2),
                                                              Entry(kRecordRegisterDump, 1, words).substr(0, 8 + 4 * 18)}));
  ASSERT_EQ(records.size(), 2u);
  // The code sits in bits 2 to 6 of cr: 0x22222222 shifted right by 2 and masked with 0x1F is 8,
  // Syscall.
  EXPECT_NE(records[1].find("CPU Exception Class: 0000 Code:Syscall                    \n"), std::string::npos) << records[1];
  // Half of the vadr word is present, yet it reads as 0 rather than as a partial value.
  EXPECT_NE(records[1].find("sr  = 11111111\tcr  = 22222222\tepc = 33333333\tvadr= 00000000\n"), std::string::npos) << records[1];
  // These are words 16 and 17 of the second entry, where the digits have started again at 1.
  EXPECT_NE(records[1].find("mdlo= 22222222\tmdhi= 33333333\n"), std::string::npos) << records[1];
}

// Both digit tables of the samples, every byte value in both places of a
// sample: eye samples in plain hex, audio samples with each byte's eight
// bits in reverse order (bit i to bit 7 - i), byte i + 1 first.
TEST(DumpForms, SampleDigitsOfEveryByteInBothBitOrders) {
  auto hex = [](uint8_t b) {
    char text[3];
    snprintf(text, sizeof text, "%02X", b);
    return std::string(text);
  };
  auto reversed = [](uint8_t b) {
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
      if (b & (1u << i)) r = static_cast<uint8_t>(r | (0x80u >> i));
    return r;
  };
  // 256 samples: sample k holds byte k first and byte 255 - k second.
  Bytes bytes;
  for (uint32_t k = 0; k < 256; ++k) bytes += U8(k) + U8(255 - k);
  std::vector<Bytes> entries;
  for (uint32_t line = 0; line < 256; line += 10) {
    uint32_t n = std::min(10u, 256 - line);
    Bytes part = bytes.substr(line * 2, n * 2);
    entries.push_back(Entry(kRecordEyeSamples, 1, U16(n * 2) + part));
    entries.push_back(Entry(kRecordAudioSamples, 1, U16(n * 2) + part));
  }
  std::vector<std::string> records = SplitRecords(DecodeText(entries));
  ASSERT_EQ(records.size(), entries.size());
  for (uint32_t line = 0, r = 0; line < 256; line += 10, r += 2) {
    std::string eye, audio;
    for (uint32_t k = line; k < std::min(line + 10, 256u); ++k) {
      uint8_t first = static_cast<uint8_t>(k), second = static_cast<uint8_t>(255 - k);
      eye += " " + hex(second) + hex(first);
      audio += " " + hex(reversed(second)) + hex(reversed(first));
    }
    EXPECT_NE(records[r].find("EYE" + eye + "\n"), std::string::npos) << records[r];
    EXPECT_NE(records[r + 1].find("SAMPLE[]" + audio + "\n"), std::string::npos) << records[r + 1];
  }
}
