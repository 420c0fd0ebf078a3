/*
 * Checks, character for character, the text that facility elements decode to. Table rows give an
 * element's contents from the profile octet on as hex, and ExpectCases puts the profile line in
 * front of the expected text. The tests that build whole elements also spell out the length octet.
 * Expected lines pair an indent level with a text: component headings and error lines stand at
 * level 0, fields of a component at 1, the operation of a return result at 2, and nested elements
 * one level deeper than their parent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "facility_test_util.h"

namespace {

// The blank at the end belongs to the printed line, so the comparison needs it.
const std::string kRose = Line(0, "91 Protocol Profile ");
// Kept without an indent because an invoke prints it at level 1 and a return result at level 2.
const std::string kEtsi = "Protocol Type ETSI Suppl. Services";

struct Case {
  // Hex digits, with blanks only to set the elements apart. Every constructed element carries its
  // own length, so adding an element to a row means raising the enclosing lengths too: a109 holds
  // 020101 020121 0a0102, three times three octets. Rows that test a wrong length break this on
  // purpose.
  const char* contents;  // profile octet and components
  std::string text;      // expected lines after the profile line
};

// Compares the whole output of each row, so a surplus line fails as much as a missing one. A
// failed row does not stop the others, and its hex text is printed to identify it. Rows with
// another profile octet than 91 must pass their own profile line.
void ExpectCases(const std::vector<Case>& cases, const std::string& profileLine = kRose) {
  for (const Case& c : cases) EXPECT_EQ(DecodeContents(c.contents), profileLine + c.text) << c.contents;
}

TEST(DecodeFacility, ProfileAndElementLength) {
  // An unknown profile ends the decoding: the a100 behind it, which would give an invoke heading
  // under profile 91, leaves no line.
  EXPECT_EQ(DecodeContents("92 a100"), Line(0, "Unknown Protocol Profile 92"));
  // The profile value is hex padded to two places with a blank, not a zero, hence the two blanks
  // before the 5.
  EXPECT_EQ(DecodeContents("05 a100"), Line(0, "Unknown Protocol Profile  5"));
  EXPECT_EQ(DecodeContents("91"), kRose);
  EXPECT_EQ(DecodeContents("9f"), Line(0, "9f Protocol Profile "));
  EXPECT_EQ(DecodeContents("90"), Line(0, "90 Protocol Profile "));
  // An element without a profile octet, and no element at all, print nothing.
  EXPECT_EQ(DecodeElement({0x00}), "");
  EXPECT_EQ(DecodeElement({}), "");
  TextOut& out = TestOut();
  DecodeFacility(out, ByteView{});
  // Every printed line begins with a line break, so a length of zero also rules out a stray empty
  // line.
  EXPECT_EQ(out.length, 0u);
  // The components end where the length octet says, even when more octets follow.
  EXPECT_EQ(DecodeElement(Octets("04 91 8c 01 41 8d 01 42")),
            kRose + Line(0, "8c Context specific(001):") + DumpLine(1, "41"));
  // A length octet beyond the octets present: only the octets present are read.
  EXPECT_EQ(DecodeElement(Octets("09 91 8c 01 41")), kRose + Line(0, "8c Context specific(001):") + DumpLine(1, "41"));
}

// The parse status decides what comes before the components. In the first row 8b claims five
// octets but has one; because a complete component precedes it, the syntax error line is printed
// ahead of the profile line and decoding goes on with that component.
TEST(DecodeFacility, ParseStatuses) {
  // A fault in the second component: the first is still decoded.
  EXPECT_EQ(DecodeContents("91 a106 020101 020105 8b0500"),
            Line(0, "!!!!!Syntaxerror detected!!!!!") + kRose +
                Lines({{0, "A1 Invoke(006):"}, {1, "InvokeID 0x1"}, {1, kEtsi}, {1, "OP ETSIend3PTY (5)"}}));
  // The same fault in the first component leaves nothing to decode, so the status line stands
  // alone and even the profile line is missing.
  EXPECT_EQ(DecodeContents("91 8b0500"), Line(0, "Parse Error1 ff"));
  // All lengths here agree: 101 null elements of two octets make 202, which is ca in the long
  // length form 81 ca. The sequence and its children are 102 elements, and status 1 is therefore
  // not caused by a length that runs past the data.
  std::string full = "91 3081ca";
  for (int i = 0; i < 101; ++i) full += "0500";
  EXPECT_EQ(DecodeContents(full), Line(0, "Parse Error1 1"));
}

// Invoke identifiers are sign-extended to 16 bits, so ff prints as 0xffff, while a linked
// identifier is extended to 32 bits. An identifier of three octets is refused. When a step fails,
// the lines already printed stay, and a Parse Error2 line with the status in hex and a dump of the
// component's octets follow.
TEST(DecodeFacility, Invoke) {
  const std::string header = "A1 Invoke";
  // The dump in the first row is spelled out to show the column layout: two of 16 octets are
  // present, so 14 times three blanks keep the character column in place. Object identifiers are
  // checked arc by arc: 85 69 is 5 * 128 + 105 = 745, and in the recognised one the last arc, 3,
  // is also the operation number.
  ExpectCases({
      {"91 a100",
       Lines({{0, "A1 Invoke(000):"}, {0, "Parse Error2 1"}}) +
           Line(0, "[0000] a1 00" + std::string(14 * 3, ' ') + " ..")},
      {"91 a106 0201ff 020105",
       Lines({{0, "A1 Invoke(006):"}, {1, "InvokeID 0xffff"}, {1, kEtsi}, {1, "OP ETSIend3PTY (5)"}})},
      {"91 a107 02028000 020105",
       Lines({{0, "A1 Invoke(007):"}, {1, "InvokeID 0x8000"}, {1, kEtsi}, {1, "OP ETSIend3PTY (5)"}})},
      {"91 a108 0203000001 020105",
       Lines({{0, "A1 Invoke(008):"}, {1, "no InvokeID"}, {0, "Parse Error2 ffffffff"}}) +
           DumpLine(0, "a1 08 02 03 00 00 01 02 01 05")},
      {"91 a109 020101 8001ff 020105",
       Lines({{0, "A1 Invoke(009):"}, {1, "InvokeID 0x1"}, {1, "LinkedID 0xffffffff"}, {1, kEtsi},
              {1, "OP ETSIend3PTY (5)"}})},
      // A linked identifier of five octets is not shown.
      {"91 a10d 020101 80050102030405 020105",
       Lines({{0, "A1 Invoke(013):"}, {1, "InvokeID 0x1"}, {1, kEtsi}, {1, "OP ETSIend3PTY (5)"}})},
      {"91 a103 020101",
       Lines({{0, "A1 Invoke(003):"}, {1, "InvokeID 0x1"}, {0, "Parse Error2 b"}}) + DumpLine(0, "a1 03 02 01 01")},
      // Declared past the end of the data: the dump shows what is there.
      {"91 a105 020101",
       Lines({{0, "A1 Invoke(005):"}, {1, "InvokeID 0x1"}, {0, "Parse Error2 b"}}) + DumpLine(0, "a1 05 02 01 01")},
      {"91 a106 020101 800102",
       Lines({{0, "A1 Invoke(006):"}, {1, "InvokeID 0x1"}, {1, "LinkedID 0x2"}, {0, "Parse Error2 3"}}) +
           DumpLine(0, "a1 06 02 01 01 80 01 02")},
      {"91 a106 020101 040105",
       Lines({{0, "A1 Invoke(006):"}, {1, "InvokeID 0x1"}, {1, "unknown"}, {0, "Parse Error2 ffffffff"}}) +
           DumpLine(0, "a1 06 02 01 01 04 01 05")},
      {"91 a10a 020101 0203000005 0500",
       Lines({{0, "A1 Invoke(010):"}, {1, "InvokeID 0x1"}, {1, "unknown"}, {0, "Parse Error2 ffffffff"}}) +
           DumpLine(0, "a1 0a 02 01 01 02 03 00 00 05 05 00")},
      // Operation with an argument (result code 0).
      {"91 a109 020101 020121 0a0102",
       Lines({{0, "A1 Invoke(009):"}, {1, "InvokeID 0x1"}, {1, kEtsi}, {1, "OP ETSIaOCDCurrency (33)"},
              {1, "0a Enumerated(001):"}}) +
           DumpLine(2, "02")},
      // Object identifier recognised, nothing follows (12).
      {"91 a10b 020101 0606040085690103",
       Lines({{0, "A1 Invoke(011):"}, {1, "InvokeID 0x1"}, {1, "OI (0)(4)(0)(745)(1)(3)"}, {1, kEtsi},
              {1, "OP ETSImWIIndicate (3)"}})},
      // Object identifier not recognised, nothing follows (14): its generic form.
      {"91 a10b 020101 0606040082690102",
       Lines({{0, "A1 Invoke(011):"}, {1, "InvokeID 0x1"}, {1, "OI (0)(4)(0)(361)(1)(2)"}, {1, "OI unknown"},
              {1, "06 ObjectIdentifier(006):"}, {2, "(0)(4)(0)(361)(1)(2)"}}) +
           DumpLine(2, "04 00 82 69 01 02")},
      // Not recognised, an argument follows (10): the argument's generic form.
      {"91 a10e 020101 0606040082690102 0500",
       Lines({{0, "A1 Invoke(014):"}, {1, "InvokeID 0x1"}, {1, "OI (0)(4)(0)(361)(1)(2)"}, {1, "OI unknown"},
              {1, "05 Null(000):"}})},
  });
}

// An element that is no known component, such as 8c, is printed in its generic form and does not
// stop the ones behind it. An error in a later component leaves the earlier output alone, and its
// dump covers only its own octets, here the five from a1 03 on.
TEST(DecodeFacility, ComponentsFollowEachOther) {
  ExpectCases({
      {"91 a106 020101 020105 8c0141 a106 020102 020104",
       Lines({{0, "A1 Invoke(006):"}, {1, "InvokeID 0x1"}, {1, kEtsi}, {1, "OP ETSIend3PTY (5)"},
              {0, "8c Context specific(001):"}}) +
           DumpLine(1, "41") +
           Lines({{0, "A1 Invoke(006):"}, {1, "InvokeID 0x2"}, {1, kEtsi}, {1, "OP ETSIbegin3PTY (4)"}})},
      // The argument's generic form stops at the end of its component.
      {"91 a10b 020101 020105 0500 0101ff a103 020102",
       Lines({{0, "A1 Invoke(011):"}, {1, "InvokeID 0x1"}, {1, kEtsi}, {1, "OP ETSIend3PTY (5)"},
              {1, "05 Null(000):"}, {1, "01 Boolean(001):"}}) +
           DumpLine(2, "ff") + Lines({{0, "A1 Invoke(003):"}, {1, "InvokeID 0x2"}, {0, "Parse Error2 b"}}) +
           DumpLine(0, "a1 03 02 01 02")},
  });
}

// Unlike an invoke, a return result never reports Parse Error2 in these rows: a missing
// identifier, a missing sequence or an empty one just ends the output early. The operation is
// looked for only inside the sequence, so the bare 020105 after the identifier is ignored.
TEST(DecodeFacility, ReturnResult) {
  // Matching needs the exact arcs: 2b 0c 09 00 is (1)(3)(12)(9)(0) and names a QSIG operation,
  // while one more 0c in the middle makes it unknown. For an unknown identifier the generic form
  // that an invoke adds is left out here.
  ExpectCases({
      {"91 a203 020109", Lines({{0, "A2 ReturnResult APDU(003):"}, {1, "InvokeID 0x9"}})},
      {"91 a200", Line(0, "A2 ReturnResult APDU(000):")},
      {"91 a202 0500", Line(0, "A2 ReturnResult APDU(002):")},
      {"91 a206 020109 020105", Lines({{0, "A2 ReturnResult APDU(006):"}, {1, "InvokeID 0x9"}})},
      {"91 a205 020109 3000", Lines({{0, "A2 ReturnResult APDU(005):"}, {1, "InvokeID 0x9"}})},
      {"91 a206 020109 3001ff", Lines({{0, "A2 ReturnResult APDU(006):"}, {1, "InvokeID 0x9"}})},
      {"91 a20d 020163 3008 02011e 3003 0a0104",
       Lines({{0, "A2 ReturnResult APDU(013):"}, {1, "InvokeID 0x63"}, {2, kEtsi}, {2, "OP ETSIchargingRequest (30)"},
              {2, "30 Sequence(003):"}, {3, "0a Enumerated(001):"}}) +
           DumpLine(4, "04")},
      // The operation alone, by object identifier and by local value.
      {"91 a20e 020101 3009 06070104020f010104",
       Lines({{0, "A2 ReturnResult APDU(014):"}, {1, "InvokeID 0x1"}, {2, "OI (0)(1)(4)(2)(15)(1)(1)(4)"},
              {2, "OI unknown"}})},
      {"91 a20d 020101 3008 06062b0c02885303",
       Lines({{0, "A2 ReturnResult APDU(013):"}, {1, "InvokeID 0x1"}, {2, "OI (1)(3)(12)(2)(1107)(3)"},
              {2, "OI unknown"}})},
      {"91 a20c 020101 3007 06052b0c0c0900",
       Lines({{0, "A2 ReturnResult APDU(012):"}, {1, "InvokeID 0x1"}, {2, "OI (1)(3)(12)(12)(9)(0)"},
              {2, "OI unknown"}})},
      {"91 a20b 020101 3006 06042b0c0900",
       Lines({{0, "A2 ReturnResult APDU(011):"}, {1, "InvokeID 0x1"}, {2, "OI (1)(3)(12)(9)(0)"},
              {2, "Protocol Type ECMA QSIG"}, {2, "OP QSIGcallingName (0)"}})},
      // A local value with nothing after it: the protocol type, no operation line.
      {"91 a208 020101 3003 020105", Lines({{0, "A2 ReturnResult APDU(008):"}, {1, "InvokeID 0x1"}, {2, kEtsi}})},
      // Not recognised with a result value: nothing after the identifier lines.
      {"91 a20e 020101 3009 0604008269 01 020101",
       Lines({{0, "A2 ReturnResult APDU(014):"}, {1, "InvokeID 0x1"}, {2, "OI (0)(0)(361)(1)"}, {2, "OI unknown"}})},
      {"91 a208 020101 3003 040105",
       Lines({{0, "A2 ReturnResult APDU(008):"}, {1, "InvokeID 0x1"}, {2, "unknown"}})},
  });
}

// The error value is not translated into a name; whether integer or object identifier, it appears
// in generic form at level 1. A null in place of the invoke identifier ends the output after the
// heading, although a reject accepts it.
TEST(DecodeFacility, ReturnError) {
  ExpectCases({
      {"91 a306 020152 02010e",
       Lines({{0, "A3 ReturnError APDU(006):"}, {1, "InvokeID 0x52"}, {1, "02 Integer(001):"}}) + DumpLine(2, "0e")},
      {"91 a30b 020108 0606040082710115",
       Lines({{0, "A3 ReturnError APDU(011):"}, {1, "InvokeID 0x8"}, {1, "06 ObjectIdentifier(006):"},
              {2, "(0)(4)(0)(369)(1)(21)"}}) +
           DumpLine(2, "04 00 82 71 01 15")},
      {"91 a303 020152", Lines({{0, "A3 ReturnError APDU(003):"}, {1, "InvokeID 0x52"}})},
      {"91 a305 0500 02010e", Line(0, "A3 ReturnError APDU(005):")},
      {"91 a300", Line(0, "A3 ReturnError APDU(000):")},
  });
}

// A null identifier is valid here and prints as 0x0, but a boolean is not and leaves the heading
// alone. The tag selects the problem group and the octet the name within it. The rows probe the
// table ends: 81 with 7 and 83 with 4 have names, while 8 and 5 drop the line. An unlisted tag
// such as 84 gets a line of its own.
TEST(DecodeFacility, Reject) {
  ExpectCases({
      {"91 a405 0500 810101", Lines({{0, "A4 Reject APDU(005):"}, {1, "InvokeID 0x0"},
                                     {1, "81 InvokeProblem unrecognisedOperation"}})},
      {"91 a405 0500 810108", Lines({{0, "A4 Reject APDU(005):"}, {1, "InvokeID 0x0"}})},
      {"91 a405 0500 840100", Lines({{0, "A4 Reject APDU(005):"}, {1, "InvokeID 0x0"}, {1, "84 unknown value "}})},
      {"91 a406 02010a 800102", Lines({{0, "A4 Reject APDU(006):"}, {1, "InvokeID 0xa"},
                                      {1, "80 GeneralProblem badlyStructuredAPDU"}})},
      {"91 a406 02010b 820102", Lines({{0, "A4 Reject APDU(006):"}, {1, "InvokeID 0xb"},
                                      {1, "82 ReturnResultProblem mistypedResult"}})},
      {"91 a406 02010c 830104", Lines({{0, "A4 Reject APDU(006):"}, {1, "InvokeID 0xc"},
                                      {1, "83 ReturnErrorProblem mistypedParameter"}})},
      {"91 a406 02010c 830105", Lines({{0, "A4 Reject APDU(006):"}, {1, "InvokeID 0xc"}})},
      {"91 a406 02010c 810107", Lines({{0, "A4 Reject APDU(006):"}, {1, "InvokeID 0xc"},
                                      {1, "81 InvokeProblem unexpectedChildOperation"}})},
      // A problem element without contents has no value to name.
      {"91 a404 0500 8100", Lines({{0, "A4 Reject APDU(004):"}, {1, "InvokeID 0x0"}})},
      {"91 a402 0500", Lines({{0, "A4 Reject APDU(002):"}, {1, "InvokeID 0x0"}})},
      {"91 a405 0101ff 8100", Line(0, "A4 Reject APDU(005):")},
  });
}

TEST(DecodeFacility, InterpretationAndNfe) {
  // These rows use profile 9f, so this line replaces the default that ExpectCases would prepend.
  const std::string qsig = Line(0, "9f Protocol Profile ");
  // An NFE is printed whole or not at all: source entity, optional source address, destination
  // entity, optional destination address, in that order. A value above 1, an entity of two octets
  // or a wrong tag suppresses even the valid source entity in front of it and leaves the heading.
  // In a301ff the single octet cannot form a child element, so the address line has nothing
  // beneath it.
  ExpectCases({
      {"9f 8b0100", Lines({{0, "8B Interpretation(001):"}, {1, "00 discardAnyUnrecognisedPdu"}})},
      {"9f 8b0101", Lines({{0, "8B Interpretation(001):"}, {1, "01 clearCallIfAnyInvokePduNotRecognised"}})},
      {"9f 8b0102", Lines({{0, "8B Interpretation(001):"}, {1, "02 rejectAnyUnrecognisedPdu"}})},
      {"9f 8b0103", Lines({{0, "8B Interpretation(001):"}, {1, "unknown Interpretation 3"}})},
      {"9f 8b01ff", Lines({{0, "8B Interpretation(001):"}, {1, "unknown Interpretation ff"}})},
      // Without contents there is no value: the component line alone.
      {"9f 8b00", Line(0, "8B Interpretation(000):")},
      {"9f 8b00 8b0101", Lines({{0, "8B Interpretation(000):"}, {0, "8B Interpretation(001):"},
                                {1, "01 clearCallIfAnyInvokePduNotRecognised"}})},
      {"9f aa06 800100 820101",
       Lines({{0, "AA NFE(006):"}, {1, "80 Source Entity endPINX"}, {1, "82 Destination Entity anyTypeOfPINX"}})},
      {"9f aa03 800100", Line(0, "AA NFE(003):")},
      {"9f aa06 800102 820101", Line(0, "AA NFE(006):")},
      {"9f aa06 800100 830101", Line(0, "AA NFE(006):")},
      {"9f aa07 80020000 820101", Line(0, "AA NFE(007):")},
      {"9f aa16 800101 a106840439383334 820101 a306840439383334",
       Lines({{0, "AA NFE(022):"}, {1, "80 Source Entity anyTypeOfPINX"}, {1, "A1 Source Entity Address "},
              {2, "84 Context specific(004):"}}) +
           DumpLine(3, "39 38 33 34") +
           Lines({{1, "82 Destination Entity anyTypeOfPINX"}, {1, "A3 Destination Entity Address "},
                  {2, "84 Context specific(004):"}}) +
           DumpLine(3, "39 38 33 34")},
      // An address without children: its line alone.
      {"9f aa0a 800100 a100 820100 a301ff",
       Lines({{0, "AA NFE(010):"}, {1, "80 Source Entity endPINX"}, {1, "A1 Source Entity Address "},
              {1, "82 Destination Entity endPINX"}, {1, "A3 Destination Entity Address "}})},
      // The source address must be followed by the destination entity.
      {"9f aa05 800100 a100", Line(0, "AA NFE(005):")},
  }, qsig);
}

}  // namespace
