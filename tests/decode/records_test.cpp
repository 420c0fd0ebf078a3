// Every record type of the dispatcher, decoded by the real vorn-decode from a
// capture file, against the text each record must give.
#include <gtest/gtest.h>

#include "support/decode_test_support.h"

using namespace decodetest;

namespace {

// One decoded record: the entry goes into the capture, and the text must equal the whole record,
// not just a part of it. The name serves only to label a failure.
struct RecordCase {
  const char* name;
  Bytes entry;
  std::string text;  // after the prefix, without the closing newline
};

// Decodes all cases in one run; every case is one record of the output.
void ExpectRecords(const std::vector<RecordCase>& cases, const std::vector<std::string>& args = {}) {
  // All entries go into a single capture, so a case is tied to its output by position alone:
  // records[i] belongs to cases[i].
  std::vector<Bytes> entries;
  for (const RecordCase& c : cases) entries.push_back(c.entry);
  // A record can span several lines (the CAPI and audio texts contain newlines), so the output has
  // to be cut into records here, not into lines.
  std::vector<std::string> records = SplitRecords(DecodeText(entries, args));
  // This must be an ASSERT: with fewer records than cases the loop below would read past the end
  // of the vector, and a wrong count would shift later records onto the wrong cases.
  ASSERT_EQ(records.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(records[i], Line(cases[i].text));
  }
}

// Payload words, low byte first: W(0x0041) gives the bytes 41 00, which the MDL-ERROR case reads
// as "A" and an end, while W(0x4100) starts with the zero and prints no character. Keep values
// within 16 bits.
Bytes W(uint32_t word1) { return U16(word1); }
Bytes W(uint32_t word1, uint32_t word2) { return U16(word1) + U16(word2); }
// The zero byte that ends the text is added by hand and is part of the payload.
Bytes Text(const std::string& text) { return Bytes(text) + U8(0); }

// Network-layer records: code, Ch, Id, bracket number.
Bytes Network(uint8_t type, uint8_t code, uint8_t ch, uint8_t id, uint8_t bracket) {
  // Ch is stored before Id although the printed text shows Id first: Network(14, 0x0F, 2, 1, 7)
  // stores 0F 02 01 07 and prints "[07] ... Id:01, Ch:02".
  return Entry(type, 0, U8(code) + U8(ch) + U8(id) + U8(bracket));
}

// QPK records: A, bracket number, Id, Ch, code, class, kind or count, completion.
Bytes Qpk(uint8_t type, uint8_t entityClass, uint8_t code, uint8_t id, uint8_t ch, uint8_t a, uint8_t bracket,
          uint8_t kind = 0, uint8_t completion = 0) {
  // The parameters come in a different order from the bytes, so take care when adding a case:
  // Qpk(220, 0xE0, 2, 0xE0, 0, 1, 3) stores 01 03 E0 00 02 E0 00 00. Two uses share the seventh
  // byte: in a return code (221) it selects CALLBACK, DELIVERY or ASSIGN, in an indication (222)
  // it is the number after RNR= or RNum=.
  return Entry(type, 0, U8(a) + U8(bracket) + U8(id) + U8(ch) + U8(code) + U8(entityClass) + U8(kind) + U8(completion));
}

// The header built here is 12 bytes long, and lc counts it together with the parameters: 16 means
// four parameter bytes. lc is passed in rather than computed, so that a case can give a length
// that does not match its bytes.
Bytes Capi20(uint8_t type, uint8_t qualifier, uint16_t lc, uint8_t command, uint8_t sub, const Bytes& parameters) {
  return Entry(type, qualifier, U16(lc) + U16(0x0001) + U8(command) + U8(sub) + U16(0x0005) + U32(0x00000101) + parameters);
}

// The 1.1 header is 8 bytes, without the 32-bit field that ends the 2.0 one, so an lc of 10 means
// two parameter bytes.
Bytes Capi11(uint8_t type, uint8_t qualifier, uint16_t lc, uint8_t command, uint8_t sub, const Bytes& parameters) {
  return Entry(type, qualifier, U16(lc) + U16(0x0002) + U8(command) + U8(sub) + U16(0x0007) + parameters);
}

// The indent of a CAPI record's second line. That line is expected even when there are no
// parameters, and then consists of these blanks alone.
const std::string k46(46, ' ');

}  // namespace

// The time is in milliseconds and prints as hours, seconds within the hour (0 to 3599) and
// milliseconds; there is no minutes field. 3723456 is 1 hour plus 123456 ms, hence 1:0123:456. The
// largest 32-bit time, 4294967295, is 1193 hours plus 167295 ms, hence 1193:0167:295.
TEST(Records, PrefixShowsControllerAndTime) {
  struct {
    uint32_t controller, time;
    const char* prefix;
  } cases[] = {
      {1, 0, "[Ctrl 1] 0:0000:000 - "},          {1, 3599999, "[Ctrl 1] 0:3599:999 - "},
      {1, 3600000, "[Ctrl 1] 1:0000:000 - "},    {1, 3723456, "[Ctrl 1] 1:0123:456 - "},
      {7, 4294967295u, "[Ctrl 7] 1193:0167:295 - "}, {65535, 1, "[Ctrl 65535] 0:0000:001 - "},
  };
  // RecordCase has no place for a controller or a time, so this test builds its records and the
  // expected output itself instead of calling ExpectRecords.
  std::vector<Record> records;
  std::string expected;
  for (const auto& c : cases) {
    // A type that prints nothing after the prefix leaves the prefix as the whole line, including
    // its final blank.
    records.push_back(Record{c.controller, Entry(kRecordTypeWithoutText, 0, "", c.time)});
    expected += std::string(c.prefix) + "\n";
  }
  ProcessResult r = RunDecode({Capture(records)});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, expected);
}

// A qualifier with the top bit set prints as a minus sign and its inverted bits: 0xFE gives -1,
// 0x80 gives -127 and 0xFF gives -0. D-channel frames show at most 30 bytes, then " cont", but the
// number in brackets stays the full length, so 40 bytes print as (040); exactly 30 print without "
// cont".
TEST(Records, FramesAndWords) {
  // Audio bytes have their bits reversed before two of them form a sample, low byte first: 12 34
  // becomes 48 2C and prints as 2C48. Eye samples are paired the same way but not reversed, so 34
  // 12 prints as 1234.
  ExpectRecords({
      {"B-channel X", Entry(kRecordBChannelSent, 2, W(5) + Hex("01 02 03 04 05")), "B2-X(005) 01 02 03 04 05"},
      {"B-channel minus form", Entry(kRecordBChannelSent, 0xFE, W(3) + Hex("0a 0b 0c")), "B-1-X(003) 0A 0B 0C"},
      {"B-channel R, qualifier ff", Entry(kRecordBChannelReceived, 0xFF, W(2) + Hex("aa bb")), "B-0-R(002) AA BB"},
      {"B-channel R, qualifier 80", Entry(kRecordBChannelReceived, 0x80, W(1) + Hex("00")), "B-127-R(001) 00"},
      {"B-channel without bytes", Entry(kRecordBChannelSent, 3, W(0)), "B3-X(000)"},
      {"D-channel X", Entry(kRecordDChannelSent, 0, W(3) + Hex("02 01 7f")), "D-X(003) 02 01 7F"},
      {"D-channel R over the cap", Entry(kRecordDChannelReceived, 0, W(40) + Counting(40)),
       "D-R(040)" + HexText(Counting(30)) + " cont"},
      {"D-channel R at the cap", Entry(kRecordDChannelReceived, 0, W(30) + Counting(30)),
       "D-R(030)" + HexText(Counting(30))},
      {"D-channel without bytes", Entry(kRecordDChannelReceived, 0, W(0)), "D-R(000)"},
      {"X frame X", Entry(kRecordXFrameSent, 0, W(1) + Hex("ff")), "X-X(001) FF"},
      {"X frame R", Entry(kRecordXFrameReceived, 0, W(2) + Hex("00 01")), "X-R(002) 00 01"},
      {"SIG-EVENT bytes", Entry(kRecordSigEvent, 0, W(0x1234, 2) + Hex("0a 0b")), "SIG-EVENT(002)1234 - 0A 0B"},
      {"debug bytes", Entry(kRecordDebug, 0, W(0xbeef, 3) + Hex("01 02 03")), "DEBUGBEEF - 01 02 03"},
      {"LL indication", Entry(kRecordLayer2Indication, 0, W(2)), "LL_ESTABLISH IND"},
      {"LL indication 13", Entry(kRecordLayer2Indication, 0, W(13)), "LL_XID_R IND"},
      {"LL indication, empty name 7", Entry(kRecordLayer2Indication, 0, W(7)), " IND"},
      {"LL indication, empty name 11", Entry(kRecordLayer2Indication, 0, W(11)), " IND"},
      {"LL indication 0", Entry(kRecordLayer2Indication, 0, W(0)), "UNKNOWN LL IND"},
      {"LL indication 14", Entry(kRecordLayer2Indication, 0, W(14)), "UNKNOWN LL IND"},
      {"LL request", Entry(kRecordLayer2Request, 0, W(4)), "LL_DATA REQ"},
      {"LL request unknown", Entry(kRecordLayer2Request, 0, W(0x1001)), "UNKNOWN LL REQ"},
      {"MDL error, one character", Entry(kRecordMdlError, 0, W(0x0041)), "MDL-ERROR(A)"},
      {"MDL error, two characters", Entry(kRecordMdlError, 0, Hex("41 42")), "MDL-ERROR(AB)"},
      {"MDL error, none", Entry(kRecordMdlError, 0, W(0)), "MDL-ERROR()"},
      {"MDL error, zero first", Entry(kRecordMdlError, 0, W(0x4100)), "MDL-ERROR()"},
      {"UTASK->PC", Entry(kRecordUtaskToPc, 0, W(0x0123)), "UTASK->PC(123)"},
      {"UTASK->PC two digits", Entry(kRecordUtaskToPc, 0, W(0x0a)), "UTASK->PC(0A)"},
      {"PC->UTASK", Entry(kRecordPcToUtask, 0, W(5)), "PC->UTASK(05)"},
      {"task text", Entry(kRecordTaskText, 0, W(7, 0) + Text("hello")), "TASK 07: hello"},
      {"task text, wide number", Entry(kRecordTaskText, 0, W(123, 0xffff) + Text("x")), "TASK 123: x"},
      {"IO-REQ", Entry(kRecordIoRequest, 0, W(0x1f)), "IO-REQ 1f"},
      {"IO-CON", Entry(kRecordIoConfirm, 0, W(0x1234)), "IO-CON 1234"},
      {"layer-1 state 0", Entry(kRecordLayer1State, 0, W(0)), "SYNC_LOST"},
      {"layer-1 state 10", Entry(kRecordLayer1State, 0, W(10)), "L1_FC4"},
      {"layer-1 state 11", Entry(kRecordLayer1State, 0, W(11)), "UNKNOWN L1 STATE (0x000b)"},
      {"layer-1 state abcd", Entry(kRecordLayer1State, 0, W(0xabcd)), "UNKNOWN L1 STATE (0xabcd)"},
      {"eye samples", Entry(kRecordEyeSamples, 1, W(2) + Hex("34 12")), "[*,1] EYE 1234"},
      {"eye samples, minus form", Entry(kRecordEyeSamples, 0xFD, W(4) + Hex("34 12 cd ab")), "[*,-2] EYE 1234 ABCD"},
      {"eye samples, not capped", Entry(kRecordEyeSamples, 0, W(40) + Hex(std::string(80, 'a'))),
       "[*,0] EYE" +
           [] {
             std::string s;
             // 80 hex digits are 40 bytes, thus 20 words: more than the 30 bytes at which a
             // D-channel frame is cut.
             for (int i = 0; i < 20; ++i) s += " AAAA";
             return s;
           }()},
      {"text", Entry(kRecordText, 0, Text("Some text")), "Some text"},
      {"audio without samples", Entry(kRecordAudioSamples, 1, W(0)), "Audio1 (000)"},
      {"audio bit-reversed", Entry(kRecordAudioSamples, 1, W(2) + Hex("01 80")),
       "Audio1 (002)\n  (0000) - [*,1] SAMPLE[] 0180"},
      {"audio, minus form", Entry(kRecordAudioSamples, 0xFE, W(4) + Hex("12 34 f0 0f")),
       "Audio-1 (004)\n  (0000) - [*,-1] SAMPLE[] 2C48 F00F"},
      {"audio, two lines", Entry(kRecordAudioSamples, 2, W(22) + Bytes(22, '\0')),
       "Audio2 (022)\n  (0000) - [*,2] SAMPLE[]" +
           [] {
             std::string s;
             // An audio line holds ten samples, that is 20 bytes. Of the 22 bytes, the last two
             // therefore start a second line, whose label (0020) is the decimal byte offset.
             for (int i = 0; i < 10; ++i) s += " 0000";
             return s;
           }() +
           "\n  (0020) - [*,2] SAMPLE[] 0000"},
  });
}

// The payload is deliberately not empty: it shows that the bytes of such a type are dropped, not
// printed in some general form.
TEST(Records, TypesWithoutTextPrintThePrefixAlone) {
  std::vector<RecordCase> cases;
  // Several of these sit right beside printed types: 132 follows the CAPI types 128 to 131, 200
  // and 203 enclose 201 and 202, and 219 and 223 enclose the QPK types 220 to 222.
  for (uint8_t type : {0, 17, 26, 49, 51, 127, 132, 200, 203, 219, 223, 255})
    cases.push_back({"unprinted type", Entry(type, 0, W(0x1234, 0x5678) + Hex("01 02 03 04")), ""});
  ExpectRecords(cases);
}

// A code's name depends on the record type: 0x0F is N-CDATA in an indication (14) but N-XON in a
// request (15). In a request the Id is looked at first: with Id 0x20 even code 0xFF, otherwise
// N-REMOVE, is N-ASSIGN. An Id whose low five bits are all set prints as an error id, so 0x3F,
// which is 0x20 plus 0x1F, gives NL_ID+GL_ERR_ID.
TEST(Records, NetworkLayer) {
  ExpectRecords({
      {"indication N-CDATA", Network(14, 0x0F, 2, 1, 7), "[07] N-CDATA IND Id:01, Ch:02"},
      {"indication unknown", Network(14, 0x0E, 2, 1, 7), "[07] N-UNKNOWN NS IND(0e) Id:01, Ch:02"},
      {"indication 28", Network(14, 0x28, 2, 1, 7), "[07] N-DATA IND Id:01, Ch:02"},
      {"indication 0d", Network(14, 0x0D, 0xab, 0xcd, 0xef), "[ef] N-EDATA ACK IND Id:cd, Ch:ab"},
      {"indication 11", Network(14, 0x11, 2, 1, 7), "[07] N-MDATA IND Id:01, Ch:02"},
      {"indication 00", Network(14, 0x00, 2, 1, 7), "[07] N-UNKNOWN NS IND(00) Id:01, Ch:02"},
      {"request, NL_ID whatever the code", Network(15, 0xFF, 2, 0x20, 7), "[07] N-ASSIGN REQ Id:NL_ID, Ch:02"},
      {"request remove", Network(15, 0xFF, 2, 1, 7), "[07] N-REMOVE REQ Id:01, Ch:02"},
      {"request XON", Network(15, 0x0F, 2, 1, 7), "[07] N-XON REQ Id:01, Ch:02"},
      {"request UREMOVE", Network(15, 0xFE, 2, 1, 7), "[07] N-UREMOVE REQ Id:01, Ch:02"},
      {"request connect", Network(15, 0x02, 2, 1, 7), "[07] N-CONNECT REQ Id:01, Ch:02"},
      {"request unknown", Network(15, 0x10, 2, 1, 7), "[07] N-UNKNOWN NS REQ(10) Id:01, Ch:02"},
      {"return code OK", Network(201, 0xFF, 2, 1, 0x10), "[10] N-RC=OK Id:01, Ch:02"},
      {"return code reason", Network(201, 0x03, 2, 1, 0x10), "[10] N-RC= | WRONG_ID Id:01, Ch:02"},
      {"return code, error id", Network(201, 0xFF, 2, 0x3F, 0x10), "[10] N-RC=OK Id:NL_ID+GL_ERR_ID, Ch:02"},
      {"return code ASSIGN_RC", Network(201, 0xE0, 2, 1, 0x10), "[10] N-RC=ASSIGN_RC | e0 Id:01, Ch:02"},
      {"not ready", Network(202, 0x00, 2, 1, 0x10), "[10] N-RNR Id:01, Ch:02"},
  });
}

// The class picks both the prefix and the table of names: 0x00 is S-, 0x20 is N-, 0xE0 is M-, and
// others print ?- with the bare code, or a plain RC= in a return code. The Id matters too: class
// 0x20 with code 1 is N-ASSIGN for Id 0x20 but N-MDATA for Id 0x21. An indication without a
// completion text keeps both blanks before A(00), whereas a return code without one has a single
// blank.
TEST(Records, Qpk) {
  ExpectRecords({
      {"request management", Qpk(220, 0xE0, 2, 0xE0, 0, 1, 3), "QPK[03] M-MAN_READ REQ Id:MAN_ID, Ch:00, A(01)"},
      {"request S-ASSIGN", Qpk(220, 0x00, 9, 0x00, 0, 1, 3), "QPK[03] S-ASSIGN REQ Id:DSIG_ID, Ch:00, A(01)"},
      {"request signalling", Qpk(220, 0x00, 2, 0x05, 4, 1, 3), "QPK[03] S-LISTEN_REQ REQ Id:05, Ch:04, A(01)"},
      {"request unknown signalling", Qpk(220, 0x00, 7, 0x05, 4, 1, 3), "QPK[03] S-UNKNOWN(07) REQ Id:05, Ch:04, A(01)"},
      {"request N-ASSIGN", Qpk(220, 0x20, 1, 0x20, 0, 1, 3), "QPK[03] N-ASSIGN REQ Id:NL_ID, Ch:00, A(01)"},
      {"request N-REMOVE", Qpk(220, 0x20, 0xFF, 0x21, 0, 1, 3), "QPK[03] N-REMOVE REQ Id:21, Ch:00, A(01)"},
      {"request network name", Qpk(220, 0x20, 1, 0x21, 0, 1, 3), "QPK[03] N-MDATA REQ Id:21, Ch:00, A(01)"},
      {"request network unknown", Qpk(220, 0x20, 0x10, 0xA0, 0, 1, 3), "QPK[03] N-UNKNOWN NS(10) REQ Id:TIMER_ID, Ch:00, A(01)"},
      {"request management unknown", Qpk(220, 0xE0, 9, 0xC0, 0, 1, 3), "QPK[03] M-UNKNOWN(09) REQ Id:TEL_ID, Ch:00, A(01)"},
      {"request other class", Qpk(220, 0x40, 7, 0x40, 0, 1, 3), "QPK[03] ?-(07) REQ Id:40, Ch:00, A(01)"},
      {"return code network", Qpk(221, 0x20, 0xFF, 0x21, 1, 2, 5, 1), "QPK[05] N-RC=OK Id:21, Ch:01 CALLBACK A(02)"},
      {"return code signalling", Qpk(221, 0x00, 0xFD, 0x1F, 1, 2, 5, 0),
       "QPK[05] S-RC=READY_INT Id:DSIG_ID+GL_ERR_ID, Ch:01 DELIVERY A(02)"},
      {"return code management", Qpk(221, 0xE0, 0x10, 0xFF, 1, 2, 5, 2),
       "QPK[05] MAN-RC= | N_FLOW_CONTROL Id:MAN_ID+GL_ERR_ID, Ch:01 ASSIGN A(02)"},
      {"return code, no class prefix", Qpk(221, 0x40, 0x30, 0x3F, 1, 2, 5, 3), "QPK[05] RC=30 Id:NL_ID+GL_ERR_ID, Ch:01 A(02)"},
      {"indication signalling", Qpk(222, 0x00, 1, 0x00, 1, 0, 2, 0, 3), "QPK[02] S-CALL_CON IND Id:DSIG_ID, Ch:01 COMPLETE A(00)"},
      {"indication CALL_IND", Qpk(222, 0x00, 2, 0x00, 1, 0, 2, 0, 0), "QPK[02] S-CALL_IND IND Id:DSIG_ID, Ch:01 DELIVERY A(00)"},
      {"indication RNR", Qpk(222, 0x00, 7, 0x00, 1, 0, 2, 7, 1), "QPK[02] S-UNKNOWN(07) IND Id:DSIG_ID, Ch:01 RNR=7 A(00)"},
      {"indication RNum", Qpk(222, 0x20, 0x0F, 0x20, 1, 0, 2, 0, 2), "QPK[02] N-CDATA IND Id:NL_ID, Ch:01 RNum=0 A(00)"},
      {"indication, no completion text", Qpk(222, 0x20, 0x0E, 0x20, 1, 0, 2, 0, 4), "QPK[02] N-UNKNOWN NS(0e) IND Id:NL_ID, Ch:01  A(00)"},
      {"indication management", Qpk(222, 0xE0, 9, 0xE0, 1, 0, 2, 200, 1), "QPK[02] M-MAN_COMBI_IND IND Id:MAN_ID, Ch:01 RNR=200 A(00)"},
      {"indication other class", Qpk(222, 0x60, 5, 0x60, 1, 0, 2, 0, 3), "QPK[02] ?-(05) IND Id:BLLC_ID, Ch:01 COMPLETE A(00)"},
  });
}

// Types 128 and 130 print PUT with qualifier 0 and GET with the nonzero qualifiers used here; 129
// and 131 print GET with qualifier 0 too. The length decides how many parameter bytes appear: 16
// less the 12-byte header shows four, and a length of 4, below the header size, shows none
// although two bytes follow.
TEST(Records, Capi) {
  ExpectRecords({
      {"2.0 PUT", Capi20(128, 0, 16, 0x02, 0x80, Hex("aa bb cc dd")),
       "CAPI20_PUT(016) APPL 0001 0005:00000101 CONNECT REQ\n" + k46 + " AA BB CC DD"},
      {"2.0 type 128 with qualifier 1", Capi20(128, 1, 12, 0x86, 0x82, ""), "CAPI20_GET(012) APPL 0001 0005:00000101 DATA_B3 IND\n" + k46},
      {"2.0 type 129", Capi20(129, 0, 13, 0xD4, 0x83, Hex("01")), "CAPI20_GET(013) APPL 0001 0005:00000101 PORTABILITY RES\n" + k46 + " 01"},
      {"2.0 unnamed command", Capi20(129, 0, 12, 0xFF, 0x84, ""), "CAPI20_GET(012) APPL 0001 0005:00000101 CMD(ff) SUB(84)\n" + k46},
      {"2.0 length below the header", Capi20(128, 0, 4, 0x01, 0x81, Hex("01 02")),
       "CAPI20_PUT(004) APPL 0001 0005:00000101 ALERT CON\n" + k46},
      {"1.1 PUT", Capi11(130, 0, 10, 0x05, 0x00, Hex("01 02")), "CAPI11_PUT(010) APPL 0002 0007:LISTEN REQ\n" + k46 + " 01 02"},
      {"1.1 type 131", Capi11(131, 0, 8, 0x87, 0x03, ""), "CAPI11_GET(008) APPL 0002 0007:HANDSET RES\n" + k46},
      {"1.1 type 130 with qualifier 2", Capi11(130, 2, 9, 0x99, 0x04, Hex("ff")),
       "CAPI11_GET(009) APPL 0002 0007:CMD(99) SUB(4)\n" + k46 + " FF"},
  });
}
