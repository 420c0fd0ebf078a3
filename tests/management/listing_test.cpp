/*
 * Runs ParseListing over hand-built listings and checks both places where its results go. Facts
 * about a call come back in the two structures of Parsed, while card information is kept in the
 * session row, where PrintCardInfo later finds it. The row also holds lineMode, which decides the
 * channel names the parser accepts, so each ParseListing test starts with ResetFake. The last test
 * goes one level down and reads single elements without a session.
 */
#include "management/listing.h"

#include <gtest/gtest.h>

#include "scripted_management_driver.h"
#include "trace_capture.h"

namespace {

struct Parsed {
  CallInfo call;
  ListingFacts facts;
};

// The view covers the whole 3008-byte buffer and not just ind.length, so the parser must find the
// end of the listing from the bytes themselves. Each call fills a new Parsed, but what the parser
// stores in sessions[row] stays for the next call.
Parsed Parse(const Indication& ind, uint32_t row = 0) {
  Parsed p;
  ParseListing(row, MakeByteView(ind.bytes, sizeof ind.bytes), &p.call, &p.facts);
  return p;
}

// The prefix is completed with channel 2: "State\B" gives State\B2\Line, and "State\Line-" gives
// State\Line-2\Line.
Indication ChannelListing(const std::string& prefix) {
  Indication ind = MakeIndication(2, 1);
  AddElement(ind, prefix + "2\\Line", Text("Connected-Out"));
  AddElement(ind, prefix + "2\\Remote Address", Address("1234"));
  AddElement(ind, prefix + "2\\Local Address", Address("10"));
  return ind;
}

TEST(ParseListing, ChannelListingGivesTheCallFacts) {
  ResetFake();
  Parsed p = Parse(ChannelListing("State\\B"));
  EXPECT_EQ(p.call.lineState, kLineConnectedOut);
  EXPECT_EQ(p.call.channel, 2);
  EXPECT_EQ(std::string(p.call.localDigits, p.call.localLength), "10");
  EXPECT_EQ(std::string(p.call.remoteDigits, p.call.remoteLength), "1234");
  EXPECT_TRUE(p.facts.lineSeen);
  EXPECT_FALSE(p.facts.cardSeen);

  // Under the other way of naming channels the same listing means nothing.
  sessions[0].lineMode = 1;
  p = Parse(ChannelListing("State\\B"));
  EXPECT_FALSE(p.facts.lineSeen);
  EXPECT_EQ(p.call.channel, 0);
  p = Parse(ChannelListing("State\\Line-"));
  EXPECT_TRUE(p.facts.lineSeen);
}

TEST(ParseListing, LineTextsAndAddressLimits) {
  ResetFake();
  struct Case {
    const char* text;
    uint8_t code;
  } cases[] = {{"Idle", 0}, {"Connected-In", 1}, {"Connected-Out", 2}, {"Ringing", 3}, {"idle", 3}, {"", 3}};
  // The texts are compared with regard to case, and a text that is not known gets the same code as
  // Ringing: "idle" and the empty text both give 3.
  for (const Case& c : cases) {
    Indication ind = MakeIndication(2, 1);
    AddElement(ind, "State\\B12Line", Text(c.text));  // no backslash after the digits
    Parsed p = Parse(ind);
    EXPECT_EQ(p.call.lineState, c.code) << c.text;
    EXPECT_EQ(p.call.channel, 12);
  }
  Indication ind = MakeIndication(2, 1);
  // Two limits on the digits: 60 of them are cut to 48, and a count of 9 with only two digits
  // behind it gives 2, because the length of the value bounds the count.
  AddElement(ind, "State\\B1\\Remote Address", Address(std::string(60, '7')));
  std::vector<uint8_t> shortValue = {9, '1', '2'};  // count larger than the value
  AddElement(ind, "State\\B1\\Local Address", shortValue);
  Parsed p = Parse(ind);
  EXPECT_EQ(p.call.remoteLength, 48);
  EXPECT_EQ(p.call.localLength, 2);
  EXPECT_EQ(std::string(p.call.localDigits, 2), "12");
}

TEST(ParseListing, FaxAndModemOutcomes) {
  ResetFake();
  Indication ind = MakeIndication(2, 1);
  AddElement(ind, "State\\B3\\Modem\\Event", Number(3, 1));
  AddElement(ind, "State\\B3\\Modem\\Disc Reason", Number(5, 1));
  AddElement(ind, "State\\B3\\Modem\\Norm", Number(12, 1));
  // Only the low 16 bits are kept, so 0x12345 becomes 0x2345.
  AddElement(ind, "State\\B3\\Modem\\Options", Number(0x12345, 4));
  // For fax only the low byte counts: event 0x100 is read as 0, which means ended, and reason
  // 0x213 becomes 0x13.
  AddElement(ind, "State\\B3\\FAX\\Event", Number(0x100, 2));  // low byte 0
  AddElement(ind, "State\\B3\\FAX\\Disc Reason", Number(0x213, 2));
  Parsed p = Parse(ind);
  EXPECT_TRUE(p.facts.modemEnded);
  EXPECT_FALSE(p.facts.modemConnected);
  EXPECT_EQ(p.facts.modemReason, 5);
  EXPECT_EQ(p.facts.modemNorm, 12);
  EXPECT_EQ(p.facts.modemOptions, 0x2345);
  EXPECT_TRUE(p.facts.faxEnded);
  EXPECT_EQ(p.facts.faxReason, 0x13);

  // Modem event 1 means connected, where 3 above meant ended. The reason is 0 again, so nothing is
  // left over from the listing before.
  Indication next = MakeIndication(2, 1);
  AddElement(next, "State\\B3\\Modem\\Event", Number(1, 1));
  p = Parse(next);
  EXPECT_FALSE(p.facts.modemEnded);
  EXPECT_TRUE(p.facts.modemConnected);
  EXPECT_EQ(p.facts.modemReason, 0);
  EXPECT_FALSE(p.facts.faxEnded);
}

TEST(ParseListing, CardInformationAndItsLines) {
  ResetFake({7});
  StreamCapture trace;
  traceStream = trace.file;

  // A serial number alone does not make the card known, but the row keeps it: the line printed
  // further down shows #4711 although the second listing has no serial number.
  Indication serialOnly = MakeIndication(2, 7);
  AddElement(serialOnly, "Info\\SerialNumber", Number(4711, 4));
  Parsed p = Parse(serialOnly);
  EXPECT_FALSE(p.facts.cardSeen);
  EXPECT_FALSE(sessions[0].cardKnown);

  Indication info = MakeIndication(2, 7);
  // The upper part of the type is dropped: 0x10017 becomes 0x17, printed as 23.
  AddElement(info, "Info\\CardType", Number(0x10017, 4));
  // Of the 100 characters 79 are kept. The empty DSP build gets no line when the card is printed.
  AddElement(info, "Info\\ProtocolBuild", Text(std::string(100, 'p')));
  AddElement(info, "Info\\DSPCodeBuild", Text(""));
  AddElement(info, "Info\\Other", Number(1, 1));
  p = Parse(info);
  EXPECT_TRUE(p.facts.cardSeen);
  EXPECT_TRUE(sessions[0].cardKnown);
  EXPECT_EQ(std::string(sessions[0].protocolBuild), std::string(79, 'p'));
  PrintCardInfo(0, 7);
  EXPECT_EQ(trace.Text(), "[Ctrl 7] 0:0000:000 - Card Type: 23 #4711\n[Ctrl 7] 0:0000:000 - Protocol Build: " +
                              std::string(79, 'p') + "\n");

  // This listing has no card type, so the 23 stays from before, while the protocol build is
  // replaced.
  Indication dsp = MakeIndication(2, 7);
  AddElement(dsp, "Info\\DSPCodeBuild", Text("dsp 2.1"));
  AddElement(dsp, "Info\\ProtocolBuild", Text("P-1.2"));
  // The serial number is printed as a signed number: 0xFFFFFFFE appears as -2.
  AddElement(dsp, "Info\\SerialNumber", Number(0xFFFFFFFE, 4));
  Parse(dsp);
  // With the control stream on stderr the prefix changes from [Ctrl n] to [C:n].
  controlStream = stderr;
  PrintCardInfo(0, 0);
  controlStream = stdout;
  EXPECT_EQ(trace.Text().substr(trace.Text().find("[C:")),
            "[C:0] 0:0000:000 - Card Type: 23 #-2\n[C:0] 0:0000:000 - Protocol Build: P-1.2\n"
            "[C:0] 0:0000:000 - DSP Code Build: dsp 2.1\n");
}

TEST(ParseListing, WalkEndsAtTheFirstForeignByteAndAtTheBufferEnd) {
  ResetFake();
  Indication ind = MakeIndication(2, 1);
  AddElement(ind, "Info\\SerialNumber", Number(1, 1));
  // An element must start with 0x7F. The 0 here ends the walk, so the well-formed card type one
  // byte later is not reached, while the serial number before it is stored.
  ind.bytes[ind.length] = 0x00;
  uint32_t gap = ind.length + 1;
  ind.length = gap;
  AddElement(ind, "Info\\CardType", Number(1, 1));  // after the end of the listing
  EXPECT_FALSE(Parse(ind).facts.cardSeen);
  EXPECT_EQ(sessions[0].serialNumber, 1);

  // An element whose length byte reaches past the 3008 bytes is not read:
  // empty elements chain up to offset 2980, where "Info\CardType" lies
  // inside the buffer but claims a value of 20 bytes.
  Indication edge = MakeIndication(2, 1);
  uint32_t offset = 8;
  while (offset < 2980) {
    // The two bytes of marker and length come on top of the length, which is at most 255. Eleven
    // elements of 257 bytes lead from offset 8 to 2835, and a last one with length 143 ends
    // exactly at 2980.
    uint32_t rest = 2980 - offset - 2;
    uint32_t length = rest < 255 ? rest : 255;
    edge.bytes[offset] = 0x7F;
    edge.bytes[offset + 1] = static_cast<uint8_t>(length);
    offset += 2 + length;
  }
  ASSERT_EQ(offset, 2980u);
  edge.length = offset;
  // The path has 13 characters, so the length byte is 6 + 13 + 1 = 20 and the element ends at 2980
  // + 2 + 20 = 3002, inside the buffer.
  AddElement(edge, "Info\\CardType", Number(1, 1));
  EXPECT_TRUE(Parse(edge).facts.cardSeen);  // fits: read
  // The length byte and the value size are changed together, so that the element agrees with
  // itself and only the buffer end can reject it: 2982 + 39 = 3021 is past 3008.
  edge.bytes[2981] = 6 + 13 + 20;
  edge.bytes[2986] = 20;
  EXPECT_FALSE(Parse(edge).facts.cardSeen);
}

TEST(ElementValues, IntegersAndTexts) {
  Indication ind = MakeIndication(2, 1);
  AddElement(ind, "x", {0x01, 0x02, 0x03, 0x04, 0x05, 0x06});
  AddElement(ind, "y", {'I', 'd', 'l', 'e'});  // no terminating 0
  ElementView e;
  ByteView view = MakeByteView(ind.bytes, sizeof ind.bytes);
  ASSERT_TRUE(ReadElement(view, 8, &e));
  // At most four bytes are used, lowest first; bytes 5 and 6 are left out.
  EXPECT_EQ(ElementValue(e), 0x04030201u);
  ASSERT_TRUE(ReadElement(view, e.next, &e));
  // The text is matched by the element's value length, as no 0 follows it.
  EXPECT_EQ(LineStateCode(e), kLineIdle);
  char small[3];
  // The copy is cut to the buffer and always terminated: three bytes hold "Id" and the 0.
  ElementText(e, small, sizeof small);
  EXPECT_STREQ(small, "Id");
}

}  // namespace
