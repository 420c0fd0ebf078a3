// The display-filter language on fields gathered as vorn-decode --json
// gathers them: the relations, repeated fields, values in every form, the
// logic, and the faults with their positions.
#include <gtest/gtest.h>

#include <string>

#include "common/field_out.h"
#include "decode/field_catalogue.h"
#include "filter/filter_compile.h"
#include "filter/filter_eval.h"

namespace {

// The second member is the name a filter uses, and the third is the form in which the value is
// kept and compared. The names must be ones FieldNameKnown accepts, since the compiler refuses
// others. GatherFields leaves kTei out on purpose of the cases: "lapd" is then a known name
// without a value.
constexpr FieldName kCause = {"Cause value", "q931.cause_value", kFormDecimal};
constexpr FieldName kType = {"Message type", "q931.message_type", kFormHex8};
constexpr FieldName kFlag = {"Call reference flag", "q931.call_ref_flag", kFormBoolean};
constexpr FieldName kDigits = {"Digits", "q931.called_party_number.digits", kFormText};
constexpr FieldName kData = {"Data", "q931.user.bytes", kFormBytes};
constexpr FieldName kPresent = {"Present", "q932.ros.present", kFormSigned};
constexpr FieldName kTei = {"TEI", "lapd.tei", kFormDecimal};

// Two causes (16 and 31), SETUP, the flag set, digits, bytes, a negative number.
void GatherFields() {
  // entryFields is shared by all tests here and the Field calls in JSON mode add to it, so it is
  // emptied first. Otherwise values of an earlier test would match as further occurrences.
  ClearJsonFields(entryFields);
  FieldOut out;
  out.mode = kFieldsJson;
  FieldCode(out, kCause, 16, nullptr);
  FieldCode(out, kCause, 31, nullptr);
  FieldCode(out, kType, 0x05, nullptr);
  FieldFlag(out, kFlag, true, "", "");
  // The quote inside the digits is there for the escape \" in a filter string. The size less one
  // leaves out the terminating zero, giving nine characters; with it the equality case would fail.
  const char digits[] = "0301234\"5";
  FieldText(out, kDigits, MakeByteView(reinterpret_cast<const uint8_t*>(digits), sizeof digits - 1));
  const uint8_t data[] = {0x7b, 0x01, 0xff};
  FieldBytes(out, kData, MakeByteView(data, sizeof data));
  // The value travels as unsigned 0xFFFFFFBC, and the signed form of kPresent makes it -68 again.
  // Only so can "q932.ros.present < 0" match.
  FieldCode(out, kPresent, static_cast<uint32_t>(-68), nullptr);
}

// Compiles one filter and evaluates it on entryFields alone, so GatherFields has to run first. A
// filter that does not compile fails the test with the compiler's own text.
bool Matches(const char* filter) {
  FilterProgram program;
  FilterFault fault;
  EXPECT_EQ(FilterCompile(filter, FieldNameKnown, &program, &fault), 0) << filter << ": " << fault.text;
  const JsonFields* sources[] = {&entryFields};
  return FilterMatches(program, sources, 1);
}

// With the values 16 and 31 a relation holds when one occurrence fulfils it: "> 30" through 31,
// "<= 16" through 16. The operator != is the exception and asks it of all occurrences, so "!= 16"
// is false while "~= 16" is true through 31.
TEST(DisplayFilter, RelationsOnEveryFormAndRepeatedFields) {
  GatherFields();
  struct Case {
    const char* filter;
    bool match;
  } cases[] = {
      {"q931.cause_value", true},
      {"lapd.tei", false},
      {"q931", true},
      {"lapd", false},
      {"!lapd", true},
      {"q931.cause_value == 16", true},           // any occurrence
      {"q931.cause_value == 31", true},
      {"q931.cause_value == 17", false},
      {"q931.cause_value != 16", false},          // every occurrence must differ
      {"q931.cause_value != 17", true},
      {"q931.cause_value ~= 16", true},           // some occurrence differs
      {"q931.cause_value any_ne 16", true},
      {"q931.cause_value > 30", true},
      {"q931.cause_value < 16", false},
      {"q931.cause_value <= 16", true},
      {"q931.cause_value ge 31", true},
      {"q931.cause_value eq 0x10", true},
      {"lapd.tei != 3", false},                   // a field that is not there matches no relation
      {"q931.message_type == 5", true},
      {"q931.message_type == 0x05", true},
      {"q931.message_type == 0x45", false},
      {"q931.call_ref_flag == 1", true},
      {"q931.call_ref_flag == true", true},
      {"q931.call_ref_flag == False", false},
      {"q931.called_party_number.digits == \"0301234\\\"5\"", true},
      {"q931.called_party_number.digits contains \"1234\"", true},
      {"q931.called_party_number.digits contains \"999\"", false},
      {"q931.called_party_number.digits > \"03\"", true},
      {"q931.user.bytes == 7b:01:ff", true},
      {"q931.user.bytes == 7b-01-ff", true},
      {"q931.user.bytes contains 01:ff", true},
      {"q931.user.bytes contains 02", false},
      {"q932.ros.present == -68", true},
      {"q932.ros.present < 0", true},
      {"q931.cause_value == 16 and q931.message_type == 5", true},
      {"q931.cause_value == 16 && lapd.tei == 0", false},
      {"q931.cause_value == 17 or q931.message_type == 5", true},
      {"q931.cause_value == 17 || lapd", false},
      {"not (q931.cause_value == 17 or lapd)", true},
      {"lapd or q931.cause_value == 16 and q931.message_type == 5", true},  // and binds tighter
      {"(lapd or q931.cause_value == 16) and q931.message_type == 6", false},
      {"!!q931", true},
  };
  for (const Case& c : cases) EXPECT_EQ(Matches(c.filter), c.match) << c.filter;
}

// Positions count from 1. A fault about something absent points just behind the text:
// "q931.cause_value ==" has 19 characters and reports 20. A fault inside a string points at the
// offending character, so the unknown escape is reported at its backslash, 22, and not at the
// opening quote, 21.
TEST(DisplayFilter, FaultsNameTheirPosition) {
  struct Case {
    const char* filter;
    uint32_t position;
    const char* text;
  } cases[] = {
      {"q931.cuse", 1, "unknown field 'q931.cuse'"},
      {"q931.cause_value == 16 and q931.cuse == 1", 28, "unknown field 'q931.cuse'"},
      {"", 1, "the filter is empty"},
      {"q931.cause_value ==", 20, "a value expected after '=='"},
      {"(q931.cause_value == 16", 24, "')' missing"},
      {"q931.cause_value == 16)", 23, "')' without its '('"},
      {"q931.cause_value 16", 18, "'16' unexpected: 'and' or 'or' missing?"},
      {"q931.cause_value == \"16", 21, "unexpected character '\"'"},
      {"q931.cause_value == \"\\q\"", 22, "unknown escape '\\q' in a string"},
      {"and q931", 1, "a field expected, not a logical operator"},
      {"q931.cause_value == a:b", 21, "'a:b' is not a value"},
      {"q931 # x", 6, "unexpected character '#'"},
      {"q931.cause_value = 17", 18, "unexpected character '='"},
      {"(q931 = 1)", 7, "unexpected character '='"},
  };
  for (const Case& c : cases) {
    FilterProgram program;
    FilterFault fault;
    // The compiler returns 1 for a fault and 0 for success; position and text are read only after
    // a fault.
    EXPECT_EQ(FilterCompile(c.filter, FieldNameKnown, &program, &fault), 1) << c.filter;
    EXPECT_EQ(fault.position, c.position) << c.filter;
    EXPECT_STREQ(fault.text, c.text) << c.filter;
  }
}

// Two separate limits: the length of the compiled program, here passed with 201 fields joined by
// "or", and the depth of parentheses. Each has its own text, so a user learns which one was met.
TEST(DisplayFilter, FiltersBeyondTheProgramsRoomAreRefused) {
  std::string filter = "q931";
  for (int i = 0; i < 200; ++i) filter += " or q931";
  FilterProgram program;
  FilterFault fault;
  EXPECT_EQ(FilterCompile(filter, FieldNameKnown, &program, &fault), 1);
  EXPECT_STREQ(fault.text, "the filter is too long");
  // The parentheses are balanced, so the only thing wrong with this filter is its depth and not a
  // missing ')'.
  std::string deep(100, '(');
  deep += "q931" + std::string(100, ')');
  EXPECT_EQ(FilterCompile(deep, FieldNameKnown, &program, &fault), 1);
  EXPECT_STREQ(fault.text, "too many parentheses in one another");
}

TEST(DisplayFilter, FieldsFromSeveralCollections) {
  // A frame's fields and its message's fields make one entry.
  GatherFields();
  JsonFields frame;
  // The copy has to be taken before the clearing, as both collections are gathered through the one
  // entryFields.
  frame = entryFields;
  ClearJsonFields(entryFields);
  FieldOut out;
  out.mode = kFieldsJson;
  // TEI 0 is a value like any other: the field is there and "lapd.tei == 0" matches, unlike a
  // field that was never gathered.
  FieldCode(out, kTei, 0, nullptr);
  FilterProgram program;
  FilterFault fault;
  ASSERT_EQ(FilterCompile("lapd.tei == 0 and q931.cause_value == 31", FieldNameKnown, &program, &fault), 0);
  const JsonFields* both[] = {&frame, &entryFields};
  EXPECT_TRUE(FilterMatches(program, both, 2));
  // both + 1 with a count of 1 leaves only the second collection, which has the TEI but no cause
  // value. The "and" then fails, which shows that the match above needed both.
  EXPECT_FALSE(FilterMatches(program, both + 1, 1));
}

}  // namespace
