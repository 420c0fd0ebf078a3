// The supplementary-service walker on arguments of its own: each case is an
// operation, the argument's octets and the -V lines they give (joined by
// "|"), among them what does not fit the type ([malformed] and the rest as
// BER) and contents that reach past the facility ([truncated]). Then the
// rows themselves: every reference between them stays inside the tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "facility/ber_element.h"
#include "facility/service_fields.h"
#include "facility_test_util.h"

namespace {

// Runs one argument through the whole path: hex to octets, octets to BER elements, the operation's
// row to its type, and the type's walk to text, returned as one string with "|" after each line.
// The octets stay alive until the walk is over, so it does not matter here whether the table keeps
// views of them. An operation without a row, or octets that give no first element, return "no
// row", which equals no expected text and so fails the case by name.
std::string Lines(uint8_t dialect, uint32_t operation, const std::string& hex, bool result = false) {
  std::vector<uint8_t> octets = Octets(hex);
  static BerElementTable table;
  ParseBerElements(MakeByteView(octets.data(), static_cast<uint32_t>(octets.size())), table, kBerTableCapacity, 10);
  char storage[4096];
  TextBuilder text(storage, sizeof storage);
  // Line mode with a builder on the local 4096-byte storage. What the walker writes is read back
  // from this buffer alone, so a case with much longer output needs a larger one.
  FieldOut out{kFieldsLines, &text, 0};
  const ServiceOperation* row = FindServiceOperation(dialect, operation);
  // This has to come before the walk: the next statement dereferences row and starts at entry 0,
  // the outermost element.
  if (!row || !table.entry[0].present) return "no row";
  // An operation carries two starting points, one for its argument and one for its result. Both
  // are indices of component rows; RowsReferOnlyToRows holds them against componentCount.
  ServiceFields(out, BerCursor{&table, 0}, result ? row->result : row->argument);
  std::string s(text.buffer, text.length);
  std::string joined;
  size_t start = 0;
  // The walker puts the line end in front of each line, so start always stands on a '\n' and the
  // text is taken from start + 1. With "\n a\n  b" the first round finds the next line end at 3
  // and adds "a|", the second finds none, adds "b|" and leaves the loop.
  while (start < s.size()) {
    size_t end = s.find('\n', start + 1);
    std::string line = s.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
    // The indent is dropped, so the cases compare the order and text of the lines but not their
    // depth. Each line needs a character other than a space: for a blank one find_first_not_of
    // gives npos and substr throws.
    joined += line.substr(line.find_first_not_of(' ')) + "|";
    if (end == std::string::npos) break;
    start = end;
  }
  return joined;
}

// One row of the test: hex is the complete argument with its outer tag and length, and lines is
// what Lines returns, so it has to end with "|" too.
struct Case {
  const char* name;
  uint8_t dialect;
  uint32_t operation;
  const char* hex;
  const char* lines;
};

// The octets can be followed by hand. In the negative amount, 81 01 45 is the currency "E", 81 01
// 80 is the one-octet two's complement integer -128, and 82 01 09 is multiplier 9, printed as a
// bare number because it has no name. In the truncated case a1 09 announces nine octets while four
// follow. When octets are added or removed, every enclosing length has to be changed with them, or
// the case tests a fault instead.
const Case kCases[] = {
    {"AOC-D charging units", kDialectEtsi, 34, "30 09 a1 04 30 02 05 00 82 01 01",
     "AOCDChargingUnitArg: aOCDChargingUnitInfo (1)|aOCDChargingUnitInfo: specificChargingUnits (0)"
     "|specificChargingUnits|recordedUnitsList: 1|RecordedUnits|cc: notAvailable (1)|notAvailable"
     "|typeOfChargingInfo: total (1)|"},
    {"AOC-D charge not available", kDialectEtsi, 33, "05 00",
     "AOCDCurrencyArg: chargeNotAvailable (0)|chargeNotAvailable|"},
    {"negative amount, unnamed multiplier", kDialectEtsi, 33,
     "30 10 a1 0b 81 01 45 a2 06 81 01 80 82 01 09 82 01 00",
     "AOCDCurrencyArg: aOCDCurrencyInfo (1)|aOCDCurrencyInfo: specificCurrency (0)|specificCurrency"
     "|recordedCurrency|rCurrency: E|rAmount|currencyAmount: -128|multiplier: 9|typeOfChargingInfo: subTotal (0)|"},
    {"primitive where a SEQUENCE belongs", kDialectEtsi, 33, "30 02 81 00",
     "AOCDCurrencyArg: aOCDCurrencyInfo (1)|aOCDCurrencyInfo: specificCurrency (0)|specificCurrency"
     "|[malformed]|BER: 81 00|"},
    {"an element no component takes, and those after it", kDialectEtsi, 13,
     "30 0b 30 03 80 01 31 9f 01 00 83 01 02",
     "CallDeflectionArg|deflectionAddress|partyNumber: unknownPartyNumber (0)|unknownPartyNumber: 1"
     "|[malformed]|BER: 9f 01 00|BER: 83 01 02|"},
    {"integer of five octets", kDialectEtsi, 30, "0a 05 01 02 03 04 05", "[malformed]|BER: 0a 05 01 02 03 04 05|"},
    {"contents past the end", kDialectQsig, 0, "a1 09 04 02 41 42", "[truncated]|"},
    {"QSIG restricted name with its character set", kDialectQsig, 1, "a3 07 04 02 41 42 02 01 01",
     "NameArg: name (0)|name: namePresentationRestricted (1)"
     "|namePresentationRestricted: namePresentationRestrictedExtended (3)|namePresentationRestrictedExtended"
     "|nameData: AB|characterSet: iso8859-1 (1)|"},
    {"QSIG interrogation result, a SET OF", kDialectQsig, 17,
     "31 12 30 10 80 02 31 32 0a 01 01 0a 01 00 30 04 80 02 33 34",
     "IntResultList: 1|IntResult|servedUserNr: unknownPartyNumber (0)|unknownPartyNumber: 12"
     "|basicService: speech (1)|procedure: cfu (0)|divertedToAddress|partyNumber: unknownPartyNumber (0)"
     "|unknownPartyNumber: 34|"},
    // Message centre monitoring: served user, message type, then the time stamp
    // of the latest message in its forms.
    {"QSIG new message, time in seconds", kDialectQsig, 80,
     "30 18 84 02 31 32 0a 01 01 18 0f 31 39 39 37 30 36 32 31 31 39 34 35 33 30 5a",
     "MCMNewMsgArg|servedUserNr: telexPartyNumber (4)|telexPartyNumber: 12|specificMessageType: speech (1)"
     "|timestamp: 1997-06-21T19:45:30.000000000Z|"},
    {"QSIG new message, time with a fraction", kDialectQsig, 80,
     "30 1b 84 02 31 32 0a 01 01 18 12 32 30 32 34 30 32 32 39 32 33 35 39 35 39 2c 32 35 5a",
     "MCMNewMsgArg|servedUserNr: telexPartyNumber (4)|telexPartyNumber: 12|specificMessageType: speech (1)"
     "|timestamp: 2024-02-29T23:59:59.250000000Z|"},
    {"QSIG new message, time with an offset as it stands", kDialectQsig, 80,
     "30 1c 84 02 31 32 0a 01 01 18 13 31 39 39 37 30 36 32 31 31 39 34 35 33 30 2b 30 31 30 30",
     "MCMNewMsgArg|servedUserNr: telexPartyNumber (4)|telexPartyNumber: 12|specificMessageType: speech (1)"
     "|timestamp: 19970621194530+0100|"},
    // Manufacturer-specific extensions (an object identifier and its argument),
    // one or several, in each module's own CHOICE.
    {"QSIG name sequence with one extension", kDialectQsig, 0,
     "30 0e 80 03 41 6c 69 a5 07 06 02 2a 03 02 01 07",
     "NameArg: nameSequence (1)|nameSequence|name: namePresentationAllowed (0)"
     "|namePresentationAllowed: namePresentationAllowedSimple (0)|namePresentationAllowedSimple: Ali"
     "|extension: single (5)|single|extensionId: 1.2.3|extensionArgument: 02 01 07|"},
    {"QSIG AOC dummy argument with two extensions", kDialectQsig, 60,
     "a2 12 30 07 06 02 2a 03 02 01 07 30 07 06 02 2a 03 02 01 08",
     "DummyArg: multipleExtension (2)|multipleExtension: 2|Extension|extensionId: 1.2.3|extensionArgument: 02 01 07"
     "|Extension|extensionId: 1.2.3|extensionArgument: 02 01 08|"},
    {"QSIG transfer complete with its extension after the name", kDialectQsig, 12,
     "30 17 0a 01 00 a0 06 80 01 31 0a 01 00 80 01 42 a9 07 06 02 2a 03 02 01 07",
     "CTCompleteArg|endDesignation: primaryEnd (0)|redirectionNumber: presentationAllowedAddressNS (0)"
     "|presentationAllowedAddressNS|partyNumber: unknownPartyNumber (0)|unknownPartyNumber: 1"
     "|screeningIndicator: userProvidedNotScreened (0)|redirectionName: namePresentationAllowed (0)"
     "|namePresentationAllowed: namePresentationAllowedSimple (0)|namePresentationAllowedSimple: B"
     "|argumentExtension: single (9)|single|extensionId: 1.2.3|extensionArgument: 02 01 07|"},
    // An extensible SEQUENCE: a component of a later edition is shown as BER
    // and the walk goes on; the same in a SEQUENCE without the marker is a fault.
    {"QSIG mailbox full with a component of a later edition", kDialectQsig, 118,
     "30 1f 30 07 80 02 31 32 80 01 05 30 08 30 06 0a 01 01 02 01 5a a1 07 06 02 2a 03 02 01 07 89 01 01",
     "MCMailboxFullArg|partyInfo|servedUserNr: unknownPartyNumber (0)|unknownPartyNumber: 12"
     "|messageCentreID: integer (0)|integer: 5|mailboxFullFor: 1|MailboxFullPar|messageType: speech (1)"
     "|capacityReached: 90|extensions: extension (1)|extension|extensionId: 1.2.3|extensionArgument: 02 01 07"
     "|BER: 89 01 01|"},
    {"the same component in a SEQUENCE without the marker", kDialectQsig, 81,
     "30 0a 80 02 31 32 0a 01 01 89 01 01",
     "MCMNoNewMsgArg|servedUserNr: unknownPartyNumber (0)|unknownPartyNumber: 12|specificMessageType: speech (1)"
     "|[malformed]|BER: 89 01 01|"},
    // ETSI operations given by object identifiers, under VORN's own names.
    {"ETSI transfer information, restricted number", kDialectEtsiEct, 5, "30 0b 0a 01 00 a3 06 88 04 36 32 32 39",
     "EctInformArg|callStatus: alerting (0)|redirectionNumber: presentationRestrictedNumber (3)"
     "|presentationRestrictedNumber: nationalStandardPartyNumber (8)|nationalStandardPartyNumber: 6229|"},
    {"ETSI message waiting indication", kDialectEtsiMwi, 3,
     "30 12 a2 03 0a 01 01 a3 03 02 01 07 a6 08 30 06 02 01 62 0a 01 00",
     "MWIIndicateArg|basicService: speech (1)|numberOfMessages: 7|messageId|messageRef: 98"
     "|status: addedMessage (0)|"},
    {"ETSI CCBS erase: the address of B, the embedded element, the reason", kDialectEtsiCcbs, 5,
     "30 12 0a 01 00 02 01 05 30 04 88 02 31 38 40 01 7e 0a 01 01",
     "CCBSEraseArg|recallMode: globalRecall (0)|cCBSReference: 5|addressOfB"
     "|partyNumber: nationalStandardPartyNumber (8)|nationalStandardPartyNumber: 18|q931InfoElement: 7e"
     "|eraseReason: t-CCBS2-timeout (1)|"},
};

// The expected text is compared as a whole, so a missing, extra or reordered line fails a case.
// EXPECT lets the remaining cases run, and the case name tells which one failed.
TEST(ServiceFields, ArgumentsByTheirTypes) {
  for (const Case& c : kCases) {
    // Only QSIG operation 17 is walked by its result type; everything else is walked by its
    // argument type. A new case on a result has to be added to this condition, and a case on the
    // argument of operation 17 would need a way to tell the two apart.
    bool result = c.dialect == kDialectQsig && c.operation == 17;
    EXPECT_EQ(Lines(c.dialect, c.operation, c.hex, result), c.lines) << c.name;
  }
}

// The walker follows these indices from row to row, so one wrong number in a table would lead it
// to a foreign row or past the end. Checking all rows here also covers the types that no case
// above reaches.
TEST(ServiceFields, RowsReferOnlyToRows) {
  ServiceTables t = ServiceTableRows();
  for (uint32_t i = 0; i < t.typeCount; ++i) {
    const ServiceType& type = t.types[i];
    if (type.kind == kAsnAlias) {
      // For an alias, first is the index of another type row and not of a component. The cast
      // turns a negative index into a very large number, so it fails as well.
      EXPECT_LT(static_cast<uint32_t>(type.first), t.typeCount) << i;
    } else if (type.count) {
      // first + count is one past the last component, which is why equality is allowed: first 10
      // with count 3 uses rows 10 to 12 and fits a table of 13. Types without components skip this
      // check, as their first is not used as a range.
      EXPECT_LE(static_cast<uint32_t>(type.first) + type.count, t.componentCount) << i;
    }
    if (type.kind == kAsnSequenceOf || type.kind == kAsnSetOf) {
      // A list type has a single component row, the one that describes its elements, and it serves
      // for each element in turn. That is how two extensions above give "multipleExtension: 2" and
      // then two "Extension" blocks.
      EXPECT_EQ(type.count, 1u) << i;
    }
  }
  for (uint32_t i = 0; i < t.componentCount; ++i) {
    // A component names its type by index, so this closes the chain from operation to component to
    // type and back to components.
    EXPECT_LT(t.components[i].type, t.typeCount) << t.components[i].field.key;
    EXPECT_NE(t.components[i].field.key, nullptr);
  }
  for (uint32_t i = 0; i < t.operationCount; ++i) {
    // This comparison is signed, unlike the ones above: a negative index passes, and only one at
    // or past the end of the components fails.
    EXPECT_LT(t.operations[i].argument, static_cast<int32_t>(t.componentCount));
    EXPECT_LT(t.operations[i].result, static_cast<int32_t>(t.componentCount));
  }
}

}  // namespace
