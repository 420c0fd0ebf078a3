// vorn-decode -V: the field lines under each element of a signalling message,
// for one message per element form, decoded by the real vorn-decode.
#include <gtest/gtest.h>

#include <sstream>

#include "support/decode_test_support.h"

using namespace decodetest;

namespace {

// Wraps one message, starting at its protocol discriminator, as a received signalling entry. The
// length is taken after the two leading U16 fields are joined to the message, so it covers them
// too. The SIG line doesn't count them: HeaderFields passes five octets and expects SIG-R(005).
Bytes SigEntry(const Bytes& message) {
  Bytes assembled = U16(kSignallingReceived) + U16(0) + message;
  return Entry(kRecordSignallingPart, 0, U16(1) + U16(static_cast<uint32_t>(assembled.size())) + assembled);
}

// The lines of one record below its first three (the SIG line, its frame
// number and the header line), with their leading blanks and the header's
// fields left out.
std::string FieldLines(const std::string& record) {
  // Works on the printed text alone and keeps the lines in their order, so a field printed too
  // early fails a case just as a missing one does. A record of three lines or fewer gives an empty
  // string.
  std::istringstream in(record);
  std::string line, result;
  int n = 0;
  while (std::getline(in, line)) {
    // The counter goes up for every line read, so the skip goes by position and not by content.
    // One more line printed above the header line would push the header line into the result and
    // fail the cases.
    if (n++ < 3) continue;
    // Header fields are told apart by indentation alone: the line must start with 23 blanks but
    // not with 24. Lines with fewer or more blanks are kept. If the decoder's indentation changes,
    // this test has to change with it, or header fields turn up in the result and element lines
    // may be dropped. HeaderFields pins the 23 blanks. compare() cuts its range to the line's end,
    // so short and empty lines are fine here.
    if (line.compare(0, 23, std::string(23, ' ')) == 0 && line.compare(0, 24, std::string(24, ' ')) != 0) continue;
    size_t start = line.find_first_not_of(' ');
    // A blank line has no first non-blank character, and substr() would throw on npos, so it adds
    // just the '|' and shows up as "||". Trailing blanks stay, which is why expected texts such as
    // "91 Protocol Profile |" have one before the bar. As leading blanks go, the nesting depth of
    // element fields is not compared.
    result += (start == std::string::npos ? "" : line.substr(start)) + "|";
  }
  return result;
}

// One message and the text FieldLines must give for it. The members point at string literals, so a
// case owns nothing and the table can be constant.
struct FieldCase {
  // Printed when the comparison fails, as the table index alone would not tell which element form
  // broke.
  const char* what;
  // Hex octets from the protocol discriminator on: 08, or 41 for the 1TR6 case, then the call
  // reference's length, its octets, the message type and the elements. An element's own length
  // octet must match its contents. To cut an element short, lower that length as well: the cut
  // bearer capability has 04 where the full one has 07.
  const char* message;
  // Worked example from the first case: octet 58 is 0101 1000. Bits 7-6 are 10, intermediate rate
  // 2 (16 kbit/s); bits 5 and 4 are set, clock required and accepted; bits 3 and 2 are clear, no
  // flow control. The next octet, bb, gives stop bits 01, data bits 11 and parity 011. In the cut
  // case the contents end at 08, whose top bit is clear and so announces another octet, hence
  // "[truncated]".
  const char* lines;  // every line below the header's fields, blanks trimmed, each ended by '|'
};

// Cause octets lose their top bit before printing: e0 is 0x60, value 96, class 6. The 1TR6 case
// has the same element identifier 08 but the value comes first, bb for 59, and the location
// second, so the discriminator picks the layout. In the keypad text the literal is split after
// \xe9 because a hex escape would take the following 1 as a further digit.
const FieldCase kCases[] = {
    {"bearer capability with V.110 rate adaption", "08 01 01 05 04 07 88 90 21 08 58 bb c2",
     "Bearer Capability 88 90 21 08 58 bb c2|Coding standard: ITU-T standardized coding (0x00)"
     "|Information transfer capability: Unrestricted digital information (0x08)|Transfer mode: Circuit mode (0x00)"
     "|Information transfer rate: 64 kbit/s (0x10)"
     "|Layer identification: Layer 1 identifier (0x01)|User information layer 1 protocol: ITU-T standardized rate adaption V.110, I.460 and X.30 (0x01)"
     "|Layer 1: Synchronous|Layer 1 in-band negotiation: Not possible|User rate: 9.6 kbit/s (0x08)"
     "|Intermediate rate: 16 kbit/s (0x02)|Send data with network independent clock: Required"
     "|Accept data with network independent clock: Accepted|Send data with flow control mechanism: Not required"
     "|Accept data with flow control mechanism: Not accepted|Stop bits: 1 bit (0x01)|Data bits: 8 bits (0x03)"
     "|Parity: None (0x03)|Layer identification: Layer 2 identifier (0x02)|User information layer 2 protocol: Q.921/I.441 (0x02)|"},
    {"bearer capability cut after octet 5a", "08 01 01 05 04 04 88 90 21 08",
     "Bearer Capability 88 90 21 08|Coding standard: ITU-T standardized coding (0x00)"
     "|Information transfer capability: Unrestricted digital information (0x08)|Transfer mode: Circuit mode (0x00)"
     "|Information transfer rate: 64 kbit/s (0x10)"
     "|Layer identification: Layer 1 identifier (0x01)|User information layer 1 protocol: ITU-T standardized rate adaption V.110, I.460 and X.30 (0x01)"
     "|Layer 1: Synchronous|Layer 1 in-band negotiation: Not possible|User rate: 9.6 kbit/s (0x08)|[truncated]|"},
    {"primary-rate channel with interface identifier", "08 01 01 05 18 05 e9 81 83 05 8a",
     "Channel Id e9 81 83 05 8a|Interface identifier present: Explicitly identified"
     "|Interface type: Primary rate interface|Indicated channel: Exclusive; only the indicated channel is acceptable"
     "|D-channel indicator: The channel is not the D-channel"
     "|Information channel selection: As indicated in the following octets (0x01)|Interface identifier: 1"
     "|Coding standard: ITU-T standardized coding (0x00)|Number/map: Channel indicated by the number"
     "|Channel type: B-channel units (0x03)|Channel number: 5|Channel number: 10|"},
    {"causes: diagnostics of element identifiers, a recommendation, none at all", "08 01 81 45 08 04 82 e0 70 18 08 03 03 80 91 08 01 82",
     "Cause 82 e0 70 18 'Mandatory information element is missing'|Coding standard: ITU-T standardized coding (0x00)"
     "|Location: Public network serving the local user (LN) (2)|Class: Protocol error (6)"
     "|Cause value: Mandatory information element is missing (96)|Information element: Called Party Number (0x70)"
     "|Information element: Channel Id (0x18)|Cause 03 80 91 'User busy'|Coding standard: ITU-T standardized coding (0x00)"
     "|Location: Transit network (TN) (3)|Recommendation: Q.931 (0x00)|Class: Normal event (1)"
     "|Cause value: User busy (17)|Cause 82|Coding standard: ITU-T standardized coding (0x00)"
     "|Location: Public network serving the local user (LN) (2)|[truncated]|"},
    {"cause with an attribute and an unknown location", "08 01 81 45 08 03 89 b9 81",
     "Cause 89 b9 81 'Bearer capability not authorized'|Coding standard: ITU-T standardized coding (0x00)|Location: 9|Class: Service or option not available (3)"
     "|Cause value: Bearer capability not authorized (57)|Diagnostics: 81|Attribute: Information transfer capability (1)|"},
    {"numbers: presentation, redirection reason, no digits octet", "08 01 81 05 6c 03 21 a3 35 74 04 11 23 8f 36 70 01 01",
     "Calling Party Number 21 a3 '5'|Type of number: National number (0x02)"
     "|Numbering plan: E.164 ISDN/telephony numbering (0x01)|Presentation indicator: Presentation restricted (0x01)"
     "|Screening indicator: Network provided (0x03)|Digits: 5|Redirecting Number 11 23 8f 36"
     "|Type of number: International number (0x01)|Numbering plan: E.164 ISDN/telephony numbering (0x01)"
     "|Presentation indicator: Presentation restricted (0x01)|Screening indicator: Network provided (0x03)"
     "|Reason for redirection: Call forwarding unconditional (0x0f)|Digits: 6|Called Party Number 01 ''"
     "|Type of number: Unknown (0x00)|Numbering plan: E.164 ISDN/telephony numbering (0x01)|[truncated]|"},
    {"subaddresses, the connected one shown without a name", "08 01 81 05 71 04 a8 50 31 32 4d 02 80 50",
     "Called Party Subaddress a8 'P12'|Type of subaddress: User specified (0x02)"
     "|Odd/even indicator: Odd number of address signals (0x01)|Subaddress: 50 31 32|0/4d  80 50"
     "|Type of subaddress: NSAP (X.213/ISO 8348 AD2) (0x00)|Odd/even indicator: Even number of address signals (0x00)"
     "|Subaddress: 50|"},
    {"single-octet and state elements", "08 01 81 7d b0 14 01 19 79 01 87 34 01 3f 27 01 f1",
     "Congestion level|Congestion level: Receiver ready (0x00)|Call State 19"
     "|Coding standard: ITU-T standardized coding (0x00)|Call state: Overlap receiving (0x19)|Restart Indicator 87"
     "|Restart indicator: All interfaces (0x07)|Signal 3f|Signal: Tones off (0x3f)|Notify Indicator f1"
     "|Notification description: Call is a waiting call (0x71)|"},
    {"V.120 rate adaption: octets 5a-5d of its own layout", "08 01 01 05 04 07 88 90 28 48 7e 2b c1",
     "Bearer Capability 88 90 28 48 7e 2b c1|Coding standard: ITU-T standardized coding (0x00)"
     "|Information transfer capability: Unrestricted digital information (0x08)|Transfer mode: Circuit mode (0x00)"
     "|Information transfer rate: 64 kbit/s (0x10)|Layer identification: Layer 1 identifier (0x01)"
     "|User information layer 1 protocol: ITU-T standardized rate adaption V.120 (0x08)|Layer 1: Asynchronous"
     "|Layer 1 in-band negotiation: Not possible|User rate: 9.6 kbit/s (0x08)|Rate adaption header: Included"
     "|Multiple frame establishment: Supported|Mode of operation: Protocol sensitive"
     "|Logical link identifier negotiation: Full protocol negotiation|Assignor/assignee: Assignor only"
     "|In-band/out-band negotiation: In-band, on logical link zero|Stop bits: 1 bit (0x01)|Data bits: 5 bits (0x01)"
     "|Parity: None (0x03)|Duplex: Full duplex|Modem type: 0x01|"},
    {"sending complete, receiver not ready, display and keypad outside IA5",
     "08 01 81 79 a1 bf 28 04 43 61 66 e9 2c 02 e9 31",
     "Sending complete|Sending complete|0/b1 |Congestion level: Receiver not ready (0x0f)|Display 43 61 66 e9"
     "|Display information: Caf\\xe9 [not IA5]|Key  '\xe9" "1'|Keypad facility: \\xe91 [not IA5]|"},
    {"1TR6 cause and codeset-6 elements", "41 01 81 45 08 02 bb 44 96 01 02 01 00 03 02 31 32 07 00",
     "Cause bb 44 'User busy'|Cause value: User busy (59)|Location: 68|SHIFT LOCK 06|Locking codeset: 6|Service Indicator 01 00"
     "|Service: Telephony (0x01)|Additional information: 0x00|Date '12'|Date: 12|Called Party State|[truncated]|"},
    {"facility components", "08 01 81 62 1c 0d 91 a1 0a 02 01 05 02 01 21 30 02 81 00",
     "Facility 91 a1 0a 02 01 05 02 01 21 30 02 81 00|91 Protocol Profile |A1 Invoke(010):|InvokeID 0x5"
     "|Protocol Type ETSI Suppl. Services|OP ETSIaOCDCurrency (33)|30 Sequence(002):|81 Context specific(000):"
     "|Element type: 0x1c|Element length: 13|Protocol profile: 0x11|Component: invoke (1)|invoke"
     "|invokeId: present (0)|Invoke identifier: 5|opcode: local (0)|Operation value: ETSIaOCDCurrency (33)"
     "|Argument: 30 02 81 00|Operation: ETSIaOCDCurrency (33)|AOCDCurrencyArg: aOCDCurrencyInfo (1)"
     "|aOCDCurrencyInfo: specificCurrency (0)|specificCurrency|[malformed]|BER: 81 00|"},
    {"facility reject", "08 01 81 62 1c 09 91 a4 06 02 01 0a 81 01 04",
     "Facility 91 a4 06 02 01 0a 81 01 04|91 Protocol Profile |A4 Reject APDU(006):|InvokeID 0xa"
     "|81 InvokeProblem initiatorReleasing|Element type: 0x1c|Element length: 9|Protocol profile: 0x11"
     "|Component: reject (4)|reject|invokeId: present (0)|Invoke identifier: 10|Problem: invoke (1)"
     "|Invoke problem: 4|"},
};

}  // namespace

// Decodes the whole table in one run, so record i belongs to case i only while each message yields
// exactly one record.
TEST(Q931FieldLines, EveryElementForm) {
  std::vector<Bytes> entries;
  for (const FieldCase& c : kCases) entries.push_back(SigEntry(Hex(c.message)));
  std::vector<std::string> records = SplitRecords(DecodeText(entries, {"-V"}));
  // Fatal, because the loop indexes kCases by record number: a surplus record would read past the
  // table, and a missing one would pair later cases with the wrong text.
  ASSERT_EQ(records.size(), std::size(kCases));
  // A non-fatal check, so one broken form does not hide the results of those after it.
  for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(FieldLines(records[i]), kCases[i].lines) << kCases[i].what;
}

// The header's fields stand under the header line, two blanks deeper.
TEST(Q931FieldLines, HeaderFields) {
  // The reference octets 80 01 show both treatments: the header line prints them whole, as CR8001,
  // while the field lines split off the top bit as the flag and leave 00 01. The message has no
  // elements, so the whole output can be compared, blanks included.
  std::string text = DecodeText({SigEntry(Hex("08 02 80 01 4d"))}, {"-V"});
  EXPECT_EQ(text, Line("SIG-R(005) 08 02 80 01 4D\n" + std::string(23, ' ') + "Frame Number: 1\n" + Indent21() +
                       "Q.931  CR8001 REL\n" + std::string(23, ' ') +
                       "Protocol discriminator: Q.931 (0x08)\n" + std::string(23, ' ') + "Call reference length: 2\n" +
                       std::string(23, ' ') + "Call reference flag: Message sent to originating side\n" +
                       std::string(23, ' ') + "Call reference: 00 01\n" + std::string(23, ' ') +
                       "Message type: REL (0x4d)"));
}

// Under -V the message an I frame carries is decoded below the frame's line;
// the default output leaves the frame as its bytes.
TEST(Q931FieldLines, FrameMessages) {
  Bytes frame = Hex("00 01 00 02 08 01 82 45 08 02 82 91");
  Bytes entry = Entry(kRecordDChannelReceived, 0, U16(static_cast<uint32_t>(frame.size())) + frame);
  std::string plain = DecodeText({entry});
  EXPECT_EQ(plain, Line("D-R(012) 00 01 00 02 08 01 82 45 08 02 82 91"));
  std::string verbose = DecodeText({entry}, {"-V"});
  // The plain output's last character is swapped for a line break before comparing: -V must leave
  // the frame's own line as it was and carry on below it.
  EXPECT_EQ(verbose.substr(0, plain.size()), plain.substr(0, plain.size() - 1) + "\n");
  // Searched for, not compared whole, so other lines of the verbose output may change without
  // failing this test. The line break in the pattern makes sure nothing follows DISC.
  EXPECT_NE(verbose.find(Indent21() + "Q.931  CR82 DISC\n"), std::string::npos) << verbose;
  // Shows that the elements inside the frame are decoded down to their fields, not just the
  // message header.
  EXPECT_NE(verbose.find("Cause value: User busy (17)"), std::string::npos) << verbose;
}
