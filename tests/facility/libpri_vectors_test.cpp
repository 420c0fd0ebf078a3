// Facility elements produced by libpri's ROSE encoder, each in a Q.931
// FACILITY message, with the facts libpri's decoder found in them (see
// libpri_facts.py). Every element must decode without fault, and the invoke
// identifiers, linked identifiers, operation and error values and reject
// problems in the text must be the ones libpri decoded.
#include <gtest/gtest.h>

#include "support/hex_bytes.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "facility_test_util.h"

namespace {

// One line of the facts file. The facts stay in file order because the test compares them with the
// decoded components by position.
struct Vector {
  std::string name;
  std::vector<uint8_t> message;
  std::vector<std::string> components;  // libpri's facts, one per component
};

std::vector<Vector> LoadVectors() {
  std::vector<Vector> vectors;
  // If the file cannot be opened, getline fails at once and the result is empty, which the vector
  // count check in the test reports. The macro must be a string literal, since it is joined to the
  // path at compile time.
  std::ifstream in(VORN_SOURCE_DIR "/tests/facility/libpri_rose_facts.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Vector v;
    std::string hex, fact;
    // Fields are separated by blanks, so the hex must be a single token; each token after it is
    // one component's fact.
    fields >> v.name >> hex;
    v.message = Octets(hex);
    while (fields >> fact) v.components.push_back(fact);
    vectors.push_back(v);
  }
  return vectors;
}

std::vector<std::string> Split(const std::string& s, char separator) {
  // Empty parts are kept at the front and in the middle, but none follows a trailing separator:
  // "(0)(4)" split at '(' gives "", "0)" and "4)". LinesOf and ArcsAsLibpri skip the empty ones.
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

// libpri's facts in the form this decoder shows them: identifiers as 16-bit
// (invoke) and 32-bit (linked) unsigned numbers, a NULL invoke identifier as 0.
std::string Normalise(const std::string& fact) {
  // The second part is taken as the invoke identifier by its position, later parts by their first
  // letter. For example "I:-1:l-1:o5" becomes "I:65535:l4294967295:o5".
  std::vector<std::string> parts = Split(fact, ':');
  std::string s = parts[0];
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    s += ":";
    if (i == 1) {
      s += p == "n" ? "0" : std::to_string(static_cast<uint16_t>(std::stol(p)));
    } else if (p[0] == 'l') {
      s += "l" + std::to_string(static_cast<uint32_t>(std::stol(p.substr(1))));
    } else {
      s += p;
    }
  }
  return s;
}

struct TextLine {
  int depth;
  std::string text;
};

std::vector<TextLine> LinesOf(const std::string& text) {
  std::vector<TextLine> lines;
  for (const std::string& l : Split(text, '\n')) {
    if (l.empty()) continue;
    size_t blanks = l.find_first_not_of(' ');
    if (blanks == std::string::npos) blanks = l.size();
    // The 29 blanks of the base indent count as depth 0, so a line with 31 blanks gets depth 2;
    // FactsOf relies on this to tell components from their contents.
    lines.push_back({static_cast<int>(blanks) - 29, l.substr(blanks)});
  }
  return lines;
}

// "(0)(4)(0)(369)" as libpri writes identifiers: "4.0.369" (first octet, then arcs).
std::string ArcsAsLibpri(const std::string& arcs) {
  // stol stops at the closing parenthesis. The first two arcs are folded back into one number, 0 *
  // 40 + 4 = 4 in the example, and fewer than two arcs give an empty string.
  std::vector<long> a;
  for (const std::string& p : Split(arcs, '('))
    if (!p.empty()) a.push_back(std::stol(p));
  std::string s = a.size() >= 2 ? std::to_string(a[0] * 40 + a[1]) : "";
  for (size_t i = 2; i < a.size(); ++i) s += "." + std::to_string(a[i]);
  return s;
}

// The position of a name in its list is the problem number, so the order of the lists matters. The
// kind is needed because "unrecognisedInvocation" stands in two lists. Names are compared exactly,
// and an unknown one gives -1, which cannot match a valid problem number.
int ProblemIndex(const std::string& kind, const std::string& name) {
  static const std::vector<std::string> general{"unrecognisedAPDU", "mistypedAPDU", "badlyStructuredAPDU"};
  static const std::vector<std::string> invoke{"duplicateInvokation", "unrecognisedOperation", "mistypedArgument",
                                               "resourceLimitation", "initiatorReleasing",
                                               "inrecognisedLinkedIdentifier", "linkedResponseUnexpected",
                                               "unexpectedChildOperation"};
  static const std::vector<std::string> result{"unrecognisedInvocation", "resultResponseUnexpected",
                                               "mistypedResult"};
  static const std::vector<std::string> error{"unrecognisedInvocation", "errorResponseUnexpected",
                                              "unrecognisedError", "unexpectedError", "mistypedParameter"};
  const std::vector<std::string>& names = kind == "80"   ? general
                                          : kind == "81" ? invoke
                                          : kind == "82" ? result
                                                         : error;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

// The same facts read back from the decoded text. A ReturnResult whose
// operation is a local value with nothing after it shows the protocol type
// and no operation: its operation reads ":o*".
std::vector<std::string> FactsOf(const std::string& text) {
  // Walks the lines once as a small state machine. A line at depth 0 ends the current component
  // and starts a new fact if it is one of the four APDU headings; deeper lines append to the last
  // fact. Under other headings, such as the profile line, kind is 0 and deeper lines are skipped.
  std::vector<std::string> facts;
  std::vector<TextLine> lines = LinesOf(text);
  char kind = 0;
  bool haveOperation = false;
  bool afterInvokeId = false;
  bool localOperationUnshown = false;
  // Has to run before kind and haveOperation are reset for the next component, and once more after
  // the last line, because only the end of a component shows that no operation line came. A kind
  // of 'R' means a fact was pushed, so facts.back() exists.
  auto closeComponent = [&]() {
    if (kind == 'R' && localOperationUnshown && !haveOperation) facts.back() += ":o*";
    localOperationUnshown = false;
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const TextLine& l = lines[i];
    if (l.depth == 0) {
      closeComponent();
      kind = l.text.rfind("A1 Invoke(", 0) == 0             ? 'I'
             : l.text.rfind("A2 ReturnResult APDU(", 0) == 0 ? 'R'
             : l.text.rfind("A3 ReturnError APDU(", 0) == 0  ? 'E'
             : l.text.rfind("A4 Reject APDU(", 0) == 0       ? 'J'
                                                             : 0;
      if (kind) facts.push_back(std::string(1, kind));
      haveOperation = false;
      afterInvokeId = false;
      continue;
    }
    if (!kind) continue;
    std::string& f = facts.back();
    const std::string& t = l.text;
    if (l.depth == 1 && t.rfind("InvokeID 0x", 0) == 0) {
      f += ":" + std::to_string(std::stoul(t.substr(11), nullptr, 16));
      afterInvokeId = true;
      continue;
    }
    if (l.depth == 1 && t.rfind("LinkedID 0x", 0) == 0) {
      f += ":l" + std::to_string(std::stoul(t.substr(11), nullptr, 16));
      continue;
    }
    // Only the first identifier or operation line counts. After "OI (1)(3)(12)(9)(0)" the decoder
    // also writes an OP line with the last arc, which would otherwise be added as a second
    // operation.
    if ((kind == 'I' || kind == 'R') && !haveOperation && t.rfind("OI (", 0) == 0) {
      f += ":g" + ArcsAsLibpri(t.substr(3));
      haveOperation = true;
      continue;
    }
    if ((kind == 'I' || kind == 'R') && !haveOperation && t.rfind("OP ", 0) == 0) {
      // Takes the digits between the last '(' and the final ')', so "OP ETSIaOCDCurrency (33)" and
      // "OP (49)" give 33 and 49.
      f += ":o" + t.substr(t.rfind('(') + 1, t.size() - t.rfind('(') - 2);
      haveOperation = true;
      continue;
    }
    if (kind == 'R' && !haveOperation && l.depth == 2 && t.rfind("Protocol Type ", 0) == 0) {
      localOperationUnshown = true;
      continue;
    }
    // The first depth 1 line after the invoke identifier is the heading of the error value, and
    // the value itself is on the following line. Clearing afterInvokeId keeps later parameters
    // from being read as errors.
    if (kind == 'E' && afterInvokeId && l.depth == 1 && i + 1 < lines.size()) {
      if (t.rfind("02 Integer(", 0) == 0) f += ":o" + std::to_string(DumpLineValue(lines[i + 1].text));
      if (t.rfind("06 ObjectIdentifier(", 0) == 0) f += ":g" + ArcsAsLibpri(lines[i + 1].text);
      afterInvokeId = false;
      continue;
    }
    if (kind == 'J' && l.depth == 1 && t.find("Problem ") != std::string::npos) {
      std::string tag = t.substr(0, 2);
      // The tag's distance from 80 is the problem kind: tag 81 with "mistypedArgument" reads
      // ":1:2".
      f += ":" + std::to_string(std::stoi(tag, nullptr, 16) - 0x80) + ":" +
           std::to_string(ProblemIndex(tag, t.substr(t.rfind(' ') + 1)));
    }
  }
  closeComponent();
  return facts;
}

// libpri's "R:<id>:o<value>" reads "R:<id>:o*" where the text shows no operation.
void HideUnshownOperations(const std::vector<std::string>& shown, std::vector<std::string>& expected) {
  // Stops at the shorter list and leaves a difference in size for the final comparison to report.
  // An expected fact without ":o", such as one with a global value, stays unchanged and so still
  // fails to match.
  for (size_t i = 0; i < shown.size() && i < expected.size(); ++i) {
    const std::string& s = shown[i];
    if (s.size() < 3 || s.compare(s.size() - 3, 3, ":o*") != 0) continue;
    size_t operation = expected[i].rfind(":o");
    if (expected[i][0] == 'R' && operation != std::string::npos) expected[i] = expected[i].substr(0, operation) + ":o*";
  }
}

TEST(LibpriVectors, DecodeWithoutFaultAndAgreeOnTheFacts) {
  std::vector<Vector> vectors = LoadVectors();
  ASSERT_EQ(vectors.size(), 267u);
  int compared = 0;
  for (const Vector& v : vectors) {
    // 08 02 00 01 62 1c <length> <contents>
    ASSERT_GE(v.message.size(), 8u) << v.name;
    // Six octets precede the length octet, so the element starts at index 6; the size check before
    // this ensures that its length and profile octets exist.
    std::vector<uint8_t> element(v.message.begin() + 6, v.message.end());
    ASSERT_EQ(element[0] + 1u, element.size()) << v.name;
    std::string text = DecodeElement(element);
    uint8_t profile = element[1];
    if (profile != 0x91 && profile != 0x9F) {
      // The DMS-100 vectors carry profile 0x11, which is not decoded.
      EXPECT_EQ(text, Line(0, "Unknown Protocol Profile 11")) << v.name;
      continue;
    }
    EXPECT_EQ(text.find("Parse Error"), std::string::npos) << v.name << text;
    EXPECT_EQ(text.find("Syntaxerror"), std::string::npos) << v.name << text;
    std::vector<std::string> expected;
    for (const std::string& c : v.components) expected.push_back(Normalise(c));
    std::vector<std::string> shown = FactsOf(text);
    HideUnshownOperations(shown, expected);
    EXPECT_EQ(shown, expected) << v.name << text;
    ++compared;
  }
  // Fixes how many vectors reach the comparison, so that a change in the profile check cannot
  // quietly skip more than the four that are left out now.
  EXPECT_EQ(compared, 263);
}

}  // namespace
