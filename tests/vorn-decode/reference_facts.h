// Facts of signalling messages, read from vorn-decode's text and from the
// decodes of other ISDN stacks, in one form so that they can be compared:
// message type "0x05", call reference octets as the SIG line shows them
// ("81", "0001"), digits of the numbers, the cause value in decimal, and one
// string per facility component:
//   I:<invokeId>[:l<linkedId>][:o<local operation>|:g<object identifier>]
//   R:<invokeId>[:o...|:g...]   (":o*": a local operation value the text does not show)
//   E:<invokeId>[:o<local error>|:g<object identifier>]
//   J:<invokeId>[:<problem kind 0-3>:<problem value>]
// with identifiers shown whole ("0.4.0.369.1.21") and the invoke identifier
// as the 16-bit number it is on the line.
#pragma once

#include "support/hex_bytes.h"
#include "support/text_lines.h"

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace exporttest {

// The common form that the readers below fill and the tests compare. An empty string means that
// the fact was not found. VornFacts can fill every field, WiresharkFacts only type, call reference
// and components, so a comparison has to keep to the fields both sides provide.
struct MessageFacts {
  std::string type;
  std::string callReference;
  std::string calling;
  std::string called;
  std::string cause;
  std::vector<std::string> components;
};

// Searching backwards from position 0 can match only at the start, so a long string is not
// scanned. An empty prefix always matches.
inline bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Strips blanks only; tabs and other white space stay. A line of nothing but blanks becomes empty.
inline std::string Trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// Nesting in the decoded texts is known only from the leading blanks, which this counts. A line of
// blanks alone counts with its full length, an empty line as 0.
inline size_t Indent(const std::string& s) {
  size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? s.size() : a;
}

// Brings a message name to the form "0x45". A name that starts with MT carries its value as hex
// digits, and any other unknown name comes back as "?" and the name, so that it shows up in a
// failed comparison instead of matching something.
inline std::string TypeValue(const std::string& name) {
  static const std::map<std::string, int> kTypes = {
      {"ALERT", 0x01},        {"CALL_PROC", 0x02},    {"PROGRESS", 0x03},   {"SETUP", 0x05},       {"CONN", 0x07},
      {"SETUP_ACK", 0x0D},    {"CONN_ACK", 0x0F},     {"USER_INFO", 0x20},  {"SUSP_REJ", 0x21},    {"RESUME_REJ", 0x22},
      {"HOLD_REQ", 0x24},     {"SUSP", 0x25},         {"RESUME", 0x26},     {"HOLD_ACK", 0x28},    {"HOLD_REJ", 0x30},
      {"RETRIEVE_REQ", 0x31}, {"RETRIEVE_ACK", 0x33}, {"RETRIEVE_REJ", 0x37}, {"SUSP_ACK", 0x2D},  {"RESUME_ACK", 0x2E},
      {"DISC", 0x45},         {"RESTART", 0x46},      {"REL", 0x4D},        {"RESTART_ACK", 0x4E}, {"REL_COM", 0x5A},
      {"SEGMENT", 0x60},      {"FACILITY", 0x62},     {"REGISTER", 0x64},   {"GINFO", 0x6D},       {"NOTIFY", 0x6E},
      {"STATUS_ENQ", 0x75},   {"CONGESTION_CTRL", 0x79}, {"STATUS", 0x7D},  {"INFO", 0x7B}};
  int value = -1;
  auto it = kTypes.find(name);
  if (it != kTypes.end()) value = it->second;
  if (StartsWith(name, "MT")) value = std::stoi(name.substr(2), nullptr, 16);
  if (value < 0) return "?" + name;
  char hex[16];
  snprintf(hex, sizeof hex, "0x%02x", value & 0xFF);
  return hex;
}

// "4.0.369.1.21" as libpri writes identifiers (the first octet undivided)
// turned into the whole form "0.4.0.369.1.21".
inline std::string WholeIdentifier(const std::string& libpri) {
  size_t dot = libpri.find('.');
  // The encoding packs the first two arcs into one number, 40 * a + b, with a at most 2. So 4
  // gives 0.4 and 43 gives 1.3, while everything from 80 on belongs to a = 2: 85 gives 2.5.
  long first = std::stol(libpri.substr(0, dot));
  long a = first < 80 ? first / 40 : 2;
  long b = first - a * 40;
  return std::to_string(a) + "." + std::to_string(b) + (dot == std::string::npos ? "" : libpri.substr(dot));
}

// "(0)(4)(0)(369)" as "0.4.0.369".
inline std::string DottedArcs(const std::string& arcs) {
  // Each opening parenthesis after the first arc puts in a dot; closing ones and blanks are
  // dropped. The test for an empty string keeps the result from starting with a dot.
  std::string s;
  for (char c : arcs) {
    if (c == '(') {
      if (!s.empty()) s += '.';
    } else if (c != ')' && c != ' ') {
      s += c;
    }
  }
  return s;
}

// Decoders may show the identifier signed. The cast brings both readings together: -1 becomes
// 65535.
inline std::string InvokeIdText(long value) { return std::to_string(static_cast<uint16_t>(value)); }

// --- vorn-decode -q ---------------------------------------------------------

inline int ProblemIndex(const std::string& tag, const std::string& name) {
  // The position of a name in its list is the problem value, so the order matters, and the
  // spelling has to match the decoder's text exactly. The tag is needed as well, because
  // unrecognisedInvocation stands under both 82 and 83.
  static const std::map<std::string, std::vector<std::string>> kNames = {
      {"80", {"unrecognisedAPDU", "mistypedAPDU", "badlyStructuredAPDU"}},
      {"81",
       {"duplicateInvokation", "unrecognisedOperation", "mistypedArgument", "resourceLimitation", "initiatorReleasing",
        "inrecognisedLinkedIdentifier", "linkedResponseUnexpected", "unexpectedChildOperation"}},
      {"82", {"unrecognisedInvocation", "resultResponseUnexpected", "mistypedResult"}},
      {"83", {"unrecognisedInvocation", "errorResponseUnexpected", "unrecognisedError", "unexpectedError",
              "mistypedParameter"}}};
  // An unknown tag or name gives -1, which ends up visibly in the component string and makes the
  // comparison fail.
  auto it = kNames.find(tag);
  if (it == kNames.end()) return -1;
  for (size_t i = 0; i < it->second.size(); ++i)
    if (it->second[i] == name) return static_cast<int>(i);
  return -1;
}

// The text of one SIG record, from its header line (21 blanks, discriminator,
// call reference, type) on.
inline MessageFacts VornFacts(const std::vector<std::string>& lines, const std::string& discriminatorName) {
  MessageFacts f;
  // Indentation drives the parser: 21 blanks for the header line, 28 for an information element,
  // 29 for a component, and more for what the component contains.
  constexpr size_t kFacilityIndent = 29;
  bool inComponent = false;
  // Set by the first operation found in a component. Later OI or OP lines belong to its arguments
  // and must not be added as a second operation.
  bool haveOperation = false;
  // The error value has no label of its own and is recognised by its place, as the next line at
  // depth 1 after the invoke identifier.
  bool afterInvokeId = false;
  bool localOperationUnshown = false;
  char kind = 0;
  // A ReturnResult whose operation is a local value with nothing after it
  // shows the protocol type and no operation.
  auto closeComponent = [&]() {
    // The mark can be added only when the component is over, since an operation line may still
    // follow the protocol type.
    if (inComponent && kind == 'R' && localOperationUnshown && !haveOperation) f.components.back() += ":o*";
    localOperationUnshown = false;
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::string t = Trimmed(line);
    // Only the first line at this indentation is the header. "Q.931  CR81 DISC" gives the call
    // reference "81", with the leading CR cut off, and the type "0x45".
    if (Indent(line) == 21 && f.type.empty()) {
      std::istringstream h(t);
      std::string name, reference, type;
      h >> name >> reference >> type;
      f.callReference = reference.substr(2);
      f.type = TypeValue(type);
      continue;
    }
    // An information element at this level ends any component before it, so the pending mark is
    // settled first.
    if (Indent(line) == 28) {
      closeComponent();
      inComponent = false;
      auto quoted = [&t]() { return t.substr(t.find('\'') + 1, t.rfind('\'') - t.find('\'') - 1); };
      if (StartsWith(t, "Calling Party Number ")) f.calling = quoted();
      if (StartsWith(t, "Called Party Number ")) f.called = quoted();
      // The first Cause element counts; further ones in the same message are ignored.
      if (StartsWith(t, "Cause") && f.cause.empty()) {
        std::istringstream c(t.substr(5));
        std::string octet;
        std::vector<int> octets;
        while (c >> octet && octet[0] != '\'') octets.push_back(std::stoi(octet, nullptr, 16));
        // In 1TR6 the cause value is the first octet without its top bit. An element with no
        // octets counts as 0.
        if (discriminatorName == "1TR6") {
          f.cause = std::to_string(octets.empty() ? 0 : octets[0] & 0x7F);
        } else {
          // The cause value follows the first octet whose top bit is set, as that bit ends the
          // group in front of it. For "80 91" this is 0x91 & 0x7F = 17; for "00 80 91" the first
          // octet is passed over and the result is again 17. If no such octet has a successor, the
          // cause stays empty.
          for (size_t k = 0; k + 1 < octets.size(); ++k)
            if (octets[k] & 0x80) {
              f.cause = std::to_string(octets[k + 1] & 0x7F);
              break;
            }
        }
      }
      continue;
    }
    // Must come before the subtraction: with a smaller indentation the unsigned depth would wrap
    // to a huge number.
    if (Indent(line) < kFacilityIndent) continue;
    size_t depth = Indent(line) - kFacilityIndent;
    if (depth == 0) {
      closeComponent();
      // The tag and name at the start of the line select the kind. Any other line at this depth
      // gives 0, and everything nested below it is then skipped.
      kind = StartsWith(t, "A1 Invoke(")             ? 'I'
             : StartsWith(t, "A2 ReturnResult APDU(") ? 'R'
             : StartsWith(t, "A3 ReturnError APDU(")  ? 'E'
             : StartsWith(t, "A4 Reject APDU(")       ? 'J'
                                                      : 0;
      inComponent = kind != 0;
      if (inComponent) f.components.push_back(std::string(1, kind));
      haveOperation = false;
      afterInvokeId = false;
      continue;
    }
    if (!inComponent) continue;
    std::string& c = f.components.back();
    // The text shows the identifier in hex and the common form is decimal, so 0x000A becomes
    // ":10". The depth check keeps out lines of the same wording deeper in the arguments.
    if (depth == 1 && StartsWith(t, "InvokeID 0x")) {
      c += ":" + std::to_string(std::stoul(t.substr(11), nullptr, 16));
      afterInvokeId = true;
    } else if (depth == 1 && StartsWith(t, "LinkedID 0x")) {
      c += ":l" + std::to_string(std::stoul(t.substr(11), nullptr, 16));
    } else if ((kind == 'I' || kind == 'R') && !haveOperation && StartsWith(t, "OI (")) {
      c += ":g" + DottedArcs(t.substr(3));
      haveOperation = true;
    } else if ((kind == 'I' || kind == 'R') && !haveOperation && StartsWith(t, "OP ")) {
      // Takes what stands in the last pair of parentheses, assuming that the closing one ends the
      // line: a line ending in "(14)" gives ":o14".
      c += ":o" + t.substr(t.rfind('(') + 1, t.size() - t.rfind('(') - 2);
      haveOperation = true;
    } else if (kind == 'R' && !haveOperation && depth == 2 && StartsWith(t, "Protocol Type ")) {
      // Only remembered here. If an OP or OI line follows after all, haveOperation cancels it in
      // closeComponent.
      localOperationUnshown = true;
    } else if (kind == 'E' && afterInvokeId && depth == 1 && i + 1 < lines.size()) {
      // The tag line tells integer from object identifier; the value itself stands on the next
      // line, which is why the branch requires one.
      if (StartsWith(t, "02 Integer(")) c += ":o" + std::to_string(DumpLineValue(lines[i + 1]));
      if (StartsWith(t, "06 ObjectIdentifier(")) c += ":g" + DottedArcs(Trimmed(lines[i + 1]));
      // Cleared whatever the tag was, so a parameter further on at the same depth is not mistaken
      // for the error value.
      afterInvokeId = false;
    } else if (kind == 'J' && depth == 1 && t.find("Problem ") != std::string::npos) {
      // Tags 80 to 83 become the problem kinds 0 to 3. With tag 81 and the name mistypedArgument
      // the result is ":1:2".
      std::string tag = t.substr(0, 2);
      c += ":" + std::to_string(std::stoi(tag, nullptr, 16) - 0x80) + ":" +
           std::to_string(ProblemIndex(tag, t.substr(t.rfind(' ') + 1)));
    }
  }
  // The last component may run to the end of the text with no later line to close it.
  closeComponent();
  return f;
}

// A reference's "R:<id>:o<value>" reads "R:<id>:o*" where vorn's text shows no operation.
inline std::vector<std::string> WithUnshownOperations(const std::vector<std::string>& shown,
                                                      std::vector<std::string> reference) {
  // Pairs the components by position and stops at the shorter list. Surplus reference entries
  // stay, so a difference in number still fails the comparison.
  for (size_t i = 0; i < shown.size() && i < reference.size(); ++i) {
    const std::string& s = shown[i];
    if (s.size() < 3 || s.compare(s.size() - 3, 3, ":o*") != 0) continue;
    size_t operation = reference[i].rfind(":o");
    // With "R:5:o*" shown, the reference "R:5:o14" becomes "R:5:o*". One with a global identifier
    // has no ":o" and stays as it is, so that mismatch remains visible.
    if (reference[i][0] == 'R' && operation != std::string::npos)
      reference[i] = reference[i].substr(0, operation) + ":o*";
  }
  return reference;
}

// --- libpri's decode --------------------------------------------------------

inline std::vector<std::string> LibpriComponents(const std::string& decode) {
  static const std::map<std::string, std::string> kKinds = {
      {"INVOKE", "I"}, {"RESULT", "R"}, {"ERROR", "E"}, {"REJECT", "J"}};
  static const std::map<std::string, int> kProblems = {
      {"problemGeneral", 0}, {"problemInvoke", 1}, {"problemResult", 2}, {"problemError", 3}};
  std::vector<std::string> out;
  for (const std::string& line : SplitLines(decode)) {
    std::istringstream words(line);
    std::string first, second;
    words >> first >> second;
    // A component starts at an unindented line such as "INVOKE Component"; the second word is
    // checked so that other unindented lines are not taken for one.
    if (Indent(line) == 0 && second == "Component" && kKinds.count(first)) {
      out.push_back(kKinds.at(first));
      continue;
    }
    // Exactly two blanks mark the component's own fields. Deeper lines are arguments, where the
    // same field names could occur again.
    if (out.empty() || Indent(line) != 2) continue;
    size_t equals = line.find(" = ");
    std::string value = equals == std::string::npos ? "" : line.substr(equals + 3);
    // Cuts the value at its first blank, dropping whatever explanation follows the number or
    // identifier.
    value = value.substr(0, value.find(' '));
    if (first == "invokeId") {
      // A NULL invoke identifier counts as 0, as WiresharkFacts does for an absent one. The word
      // is compared without a closing parenthesis because splitting at blanks ends it there.
      out.back() += ":" + (second == "NULL(5" ? std::string("0") : InvokeIdText(std::stol(value)));
    } else if (first == "linkedId" && !value.empty()) {
      // A negative linked identifier is turned into its unsigned 32-bit value, so -1 reads
      // 4294967295, unlike the 16 bits kept for the invoke identifier.
      out.back() += ":l" + std::to_string(static_cast<uint32_t>(std::stol(value)));
    } else if ((first == "operationValue" || first == "errorValue") && !value.empty() &&
               (second == "Integer(2" || second == "OID(6")) {
      out.back() += second == "OID(6" ? ":g" + WholeIdentifier(value) : ":o" + value;
    } else if (kProblems.count(first) && !value.empty()) {
      out.back() += ":" + std::to_string(kProblems.at(first)) + ":" + value;
    }
  }
  return out;
}

// --- Wireshark's decode (tshark -V) -----------------------------------------

// The value on the line after `i` ("present: 82", "local: 14 - name",
// "global: 0.4.0.369.1.21 (...)", "invoke: releaseInProgress (4)").
inline std::string NextValue(const std::vector<std::string>& lines, size_t i, bool inParentheses) {
  if (i + 1 >= lines.size()) return "";
  std::string t = Trimmed(lines[i + 1]);
  std::string v = t.substr(t.find(": ") + 2);
  // Takes the number in the last parentheses, so "invoke: releaseInProgress (4)" gives "4".
  // Without the flag the first word is returned, so "local: 14 - name" gives "14".
  if (inParentheses) return v.substr(v.rfind('(') + 1, v.rfind(')') - v.rfind('(') - 1);
  return v.substr(0, v.find(' '));
}

inline MessageFacts WiresharkFacts(const std::string& decode) {
  MessageFacts f;
  std::vector<std::string> lines = SplitLines(decode);
  size_t componentIndent = 0;
  bool flag = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string t = Trimmed(lines[i]);
    size_t indent = Indent(lines[i]);
    // Has to be seen before the value line, which merges the flag into the first octet.
    if (StartsWith(t, "Call reference flag: ")) flag = t.find("to originating side") != std::string::npos;
    if (StartsWith(t, "Call reference value: ")) {
      std::string v = t.substr(22);
      // The flag is the top bit of the first octet: value 01 with the flag set becomes "81", and
      // 0001 becomes "8001", since the remaining digits are appended unchanged.
      int first = std::stoi(v.substr(0, 2), nullptr, 16) | (flag ? 0x80 : 0);
      char hex[16];
      snprintf(hex, sizeof hex, "%02x", first & 0xFF);
      f.callReference = hex + v.substr(2);
    }
    if (StartsWith(t, "Message type: ") && f.type.empty()) {
      // The four characters behind the last parenthesis are the number, such as 0x45 in "(0x45)".
      // Only the first message type in the text is used.
      std::string v = t.substr(t.rfind('(') + 1, 4);
      f.type = "0x" + v.substr(2);
    }
    if (StartsWith(t, "ROS: ")) {
      // The word behind "ROS: " names the kind. Anything other than the three names tested below
      // is taken as a reject.
      std::string kind = t.substr(5, t.find(' ', 5) - 5);
      f.components.push_back(kind == "invoke" ? "I" : kind == "returnResult" ? "R" : kind == "returnError" ? "E" : "J");
      componentIndent = indent;
      continue;
    }
    if (f.components.empty() || indent <= componentIndent) {
      // A line no deeper than the ROS line ends the component. Raising the limit to 1000 makes the
      // lines after it count as outside as well, until the next ROS line sets a real indentation
      // again.
      if (!f.components.empty() && indent <= componentIndent) componentIndent = 1000;
      continue;
    }
    std::string& c = f.components.back();
    if (StartsWith(t, "invokeId: present")) c += ":" + InvokeIdText(std::stol(NextValue(lines, i, false)));
    if (StartsWith(t, "invokeId: absent")) c += ":0";
    if (StartsWith(t, "linkedId: present")) c += ":l" + NextValue(lines, i, false);
    // Operation and error values share one form, because the letter at the start of the component
    // already tells which of them is meant.
    if (StartsWith(t, "opcode: local") || StartsWith(t, "errcode: local")) c += ":o" + NextValue(lines, i, false);
    if (StartsWith(t, "opcode: global") || StartsWith(t, "errcode: global")) c += ":g" + NextValue(lines, i, false);
    if (StartsWith(t, "problem: ")) {
      // The kind is the single digit in parentheses on this line; the problem value is on the next
      // line, also in parentheses.
      std::string kind = t.substr(t.rfind('(') + 1, 1);
      c += ":" + kind + ":" + NextValue(lines, i, true);
    }
  }
  return f;
}

}  // namespace exporttest
