// The reference vectors of other ISDN stacks (tests/data/isdn_reference, a
// copy of shared/testdata/isdn): Facility elements encoded by libpri, hand-built 1TR6
// messages, real BRI frames. Each goes through vorn-decode -q in a capture
// file; none may fault, and the facts in the text must be those of the
// reference decodes, apart from the differences listed here with their reason.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>

#include "export_test_support.h"
#include "reference_facts.h"

using namespace exporttest;

namespace {

bool Exists(const std::string& path) {
  struct stat s;
  return stat(path.c_str(), &s) == 0;
}

// VORN_ISDN_REFERENCE names the folder; otherwise the copy in the source tree,
// or shared/testdata/isdn in the source folder's parent or one of its ancestors.
std::string ReferenceDir() {
  const char* named = getenv("VORN_ISDN_REFERENCE");
  if (named && *named) return named;
  std::string inTree = VORN_SOURCE_DIR "/tests/data/isdn_reference";
  if (Exists(inTree + "/README.md")) return inTree;
  std::string dir = VORN_SOURCE_DIR;
  while (!dir.empty()) {
    size_t slash = dir.rfind('/');
    if (slash == std::string::npos) break;
    dir = dir.substr(0, slash);
    std::string candidate = (dir.empty() ? "" : dir) + "/shared/testdata/isdn";
    if (Exists(candidate + "/README.md")) return candidate;
  }
  return "";
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The lines of each record of vorn-decode's text that follow its SIG line:
// the decoded message, from its header on.
struct Decoded {
  std::vector<std::vector<std::string>> messages;
  std::string text;
};

Decoded DecodeAll(const std::vector<Record>& records) {
  Decoded d;
  std::string dir = MakeTempDirectory();
  std::string path = dir + "/vectors.pcap";
  EXPECT_TRUE(WriteCapture(path, records));
  ProcessResult r = RunProcess({BinaryPath("vorn-decode"), "-q", path}, {"", {}, "", 120});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  d.text = r.out;
  bool inMessage = false;
  for (const std::string& line : SplitLines(r.out)) {
    if (StartsWith(line, "[Ctrl ")) {
      inMessage = line.find(" - SIG-") != std::string::npos;
      if (inMessage) d.messages.push_back({});
      continue;
    }
    if (inMessage) d.messages.back().push_back(line);
  }
  std::remove(path.c_str());
  std::remove(dir.c_str());
  return d;
}

Record SignallingRecord(uint32_t index, uint16_t kind, const Bytes& message) {
  return {1, 1700000000 + index, 0, Part(index * 10, SigPartWord(0x00), 1, Assembled(kind, message))};
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string s;
  for (const std::string& p : parts) s += (s.empty() ? "" : " ") + p;
  return s;
}

struct LibpriVector {
  std::string name;
  Bytes message;
  std::string libpriDecode;
  std::string wiresharkDecode;
};

std::vector<LibpriVector> LoadLibpriVectors(const std::string& dir) {
  std::vector<LibpriVector> vectors;
  for (const char* file : {"etsi", "qsig", "dms100", "ni2", "exceptions"}) {
    std::string text = ReadAll(dir + "/libpri_rose/" + file + ".txt");
    size_t at = text.find("==== ");
    while (at != std::string::npos) {
      size_t next = text.find("\n==== ", at);
      std::string block = text.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at);
      at = next == std::string::npos ? next : next + 1;
      LibpriVector v;
      std::istringstream head(block.substr(5));
      std::string first, skip, number;
      head >> first;
      if (first == "libpri") {
        head >> skip >> skip >> number;
        v.name = std::string(file) + number;
      } else {
        v.name = first;
      }
      size_t q931 = block.find("\nQ931 ");
      size_t libpri = block.find("\n--- libpri decode");
      size_t tshark = block.find("\n--- tshark");
      if (q931 == std::string::npos || libpri == std::string::npos || tshark == std::string::npos) {
        ADD_FAILURE() << "unreadable block " << v.name;
        continue;
      }
      v.message = Hex(block.substr(q931 + 6, block.find('\n', q931 + 1) - q931 - 6));
      v.libpriDecode = block.substr(libpri, tshark - libpri);
      v.wiresharkDecode = block.substr(tshark);
      vectors.push_back(v);
    }
  }
  return vectors;
}

class ReferenceVectors : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = ReferenceDir();
    ASSERT_FALSE(dir_.empty()) << "shared/testdata/isdn not found above " VORN_SOURCE_DIR
                                  " (set VORN_ISDN_REFERENCE)";
  }
  std::string dir_;
};

}  // namespace

// libpri decodes every component; Wireshark decodes those of the messages it
// does not call malformed. Both show negative invoke identifiers signed (-129),
// this decoder as the 16-bit number on the line (0xff7f): compared as 16-bit.
TEST_F(ReferenceVectors, LibpriFacilityElements) {
  std::vector<LibpriVector> vectors = LoadLibpriVectors(dir_);
  ASSERT_EQ(vectors.size(), 267u);
  std::vector<Record> records;
  for (uint32_t i = 0; i < vectors.size(); ++i) records.push_back(SignallingRecord(i, 16, vectors[i].message));
  Decoded d = DecodeAll(records);
  ASSERT_EQ(d.messages.size(), vectors.size());

  int withLibpri = 0, withWireshark = 0;
  for (size_t i = 0; i < vectors.size(); ++i) {
    const LibpriVector& v = vectors[i];
    SCOPED_TRACE(v.name);
    MessageFacts vorn = VornFacts(d.messages[i], "Q.931");
    MessageFacts wireshark = WiresharkFacts(v.wiresharkDecode);
    EXPECT_EQ(vorn.type, "0x62");
    EXPECT_EQ(vorn.callReference, "0001");
    EXPECT_EQ(wireshark.type, vorn.type);
    EXPECT_EQ(wireshark.callReference, vorn.callReference);
    std::string text = Joined(d.messages[i]);
    EXPECT_EQ(text.find("Parse Error"), std::string::npos) << text;
    EXPECT_EQ(text.find("Syntaxerror"), std::string::npos) << text;

    std::string libpri = Joined(WithUnshownOperations(vorn.components, LibpriComponents(v.libpriDecode)));
    if (v.message.size() > 7 && v.message[7] == 0x11) {
      // DMS-100 elements carry the profile octet 0x11, which this decoder
      // does not take for a supplementary-service protocol.
      EXPECT_NE(text.find("Unknown Protocol Profile 11"), std::string::npos);
      EXPECT_TRUE(vorn.components.empty());
      continue;
    }
    EXPECT_EQ(Joined(vorn.components), libpri);
    ++withLibpri;
    if (v.wiresharkDecode.find("[Malformed Packet") == std::string::npos) {
      EXPECT_EQ(Joined(vorn.components), Joined(WithUnshownOperations(vorn.components, wireshark.components)))
          << "Wireshark";
      ++withWireshark;
    }
  }
  EXPECT_EQ(withLibpri, 263);
  EXPECT_EQ(withWireshark, 248);  // 19 are malformed to Wireshark
}

// isdn4bsd's decode of hand-built 1TR6 messages: type, call reference with
// its flag, called address, cause. Wireshark has no 1TR6 decoder and reads
// them with Q.931 tables: only its header facts are compared.
TEST_F(ReferenceVectors, Tr6Messages) {
  std::vector<Bytes> messages;
  for (const std::string& line : SplitLines(ReadAll(dir_ + "/i4b_1tr6/messages.hex")))
    if (!line.empty() && line[0] != '#') messages.push_back(Hex(line));
  ASSERT_EQ(messages.size(), 7u);

  // isdndecode.txt: one block per message, "==== <hex>".
  std::vector<MessageFacts> reference;
  for (const std::string& line : SplitLines(ReadAll(dir_ + "/i4b_1tr6/isdndecode.txt"))) {
    std::string t = Trimmed(line);
    if (StartsWith(line, "==== ")) {
      reference.push_back({});
      continue;
    }
    if (reference.empty()) continue;
    MessageFacts& f = reference.back();
    auto hexInParentheses = [&t]() { return t.substr(t.rfind("(0x") + 1, 4); };
    if (t.find("Call Reference = ") != std::string::npos) {
      int value = std::stoi(t.substr(t.rfind("0x") + 2), nullptr, 16);
      bool toOriginator = f.callReference == "to";
      char hex[16];
      snprintf(hex, sizeof hex, "%02x", (value | (toOriginator ? 0x80 : 0)) & 0xFF);
      f.callReference = hex;
    }
    if (t.find("Call Reference direction = ") != std::string::npos)
      f.callReference = t.find("to call originator") != std::string::npos ? "to" : "from";
    if (t.find("Message type = ") != std::string::npos) f.type = hexInParentheses();
    if (t.find("digit = ") != std::string::npos) f.called += t.substr(t.rfind(' ') + 1);
    if (t.find(" cause = ") != std::string::npos && t.find("(0x") != std::string::npos)
      f.cause = std::to_string(std::stoi(hexInParentheses(), nullptr, 16));
    if (t.find("cause = normal D-channel shutdown") != std::string::npos) f.cause = "0";  // the empty cause
  }
  ASSERT_EQ(reference.size(), messages.size());

  std::vector<Record> records;
  for (uint32_t i = 0; i < messages.size(); ++i) records.push_back(SignallingRecord(i, 16, messages[i]));
  Decoded d = DecodeAll(records);
  ASSERT_EQ(d.messages.size(), messages.size());

  std::vector<std::string> wireshark;  // one Q.931 decode per frame
  std::string tshark = ReadAll(dir_ + "/i4b_1tr6/tshark.txt");
  for (size_t at = tshark.find("Frame "); at != std::string::npos;) {
    size_t next = tshark.find("\nFrame ", at);
    wireshark.push_back(tshark.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next == std::string::npos ? next : next + 1;
  }
  ASSERT_EQ(wireshark.size(), messages.size());

  for (size_t i = 0; i < messages.size(); ++i) {
    SCOPED_TRACE("1TR6 message " + std::to_string(i));
    bool n0 = messages[i][0] == 0x40;
    MessageFacts vorn = VornFacts(d.messages[i], n0 ? "DKZE" : "1TR6");
    EXPECT_EQ(Trimmed(d.messages[i][0]).substr(0, 4), n0 ? "DKZE" : "1TR6");
    EXPECT_EQ(vorn.type, reference[i].type);
    EXPECT_EQ(vorn.callReference, reference[i].callReference);
    EXPECT_EQ(vorn.called, reference[i].called);
    EXPECT_EQ(vorn.cause, reference[i].cause);
    MessageFacts w = WiresharkFacts(wireshark[i]);
    EXPECT_EQ(vorn.type, w.type);
    EXPECT_EQ(vorn.callReference, w.callReference);
  }
}

// Real E-DSS1 frames: as D-channel frames and as signalling messages (the
// LAPD address and control octets removed). Wireshark and isdn4bsd agree on
// type, call reference, calling and called numbers.
TEST_F(ReferenceVectors, CapturedBriFrames) {
  std::vector<Bytes> frames;
  for (const std::string& line : SplitLines(ReadAll(dir_ + "/hu_berlin_goeller/frames.hex")))
    if (!line.empty() && line[0] != '#') frames.push_back(Hex(line));
  ASSERT_EQ(frames.size(), 3u);

  // tshark_fields.txt: number|direction|tei|call_ref|message_type|calling|called|...
  std::vector<MessageFacts> wireshark;
  std::vector<bool> fromNetwork;
  for (const std::string& line : SplitLines(ReadAll(dir_ + "/hu_berlin_goeller/tshark_fields.txt"))) {
    if (StartsWith(line, "frame.number")) continue;
    std::vector<std::string> f;
    std::stringstream row(line);
    std::string cell;
    while (std::getline(row, cell, '|')) f.push_back(cell);
    f.resize(7);
    MessageFacts m;
    m.callReference = f[3];
    m.type = f[4];
    m.calling = f[5];
    m.called = f[6];
    wireshark.push_back(m);
    fromNetwork.push_back(f[1] == "1");
  }
  ASSERT_EQ(wireshark.size(), frames.size());

  std::vector<MessageFacts> isdn4bsd;
  std::string* number = nullptr;
  for (const std::string& line : SplitLines(ReadAll(dir_ + "/hu_berlin_goeller/isdndecode.txt"))) {
    std::string t = Trimmed(line);
    if (StartsWith(line, "==== ")) {
      isdn4bsd.push_back({});
      number = nullptr;
      continue;
    }
    if (isdn4bsd.empty()) continue;
    MessageFacts& f = isdn4bsd.back();
    if (t.find("Call Reference = ") != std::string::npos) f.callReference = t.substr(t.rfind("0x") + 2);
    if (t.find("Message type = ") != std::string::npos) f.type = t.substr(t.rfind("(0x") + 1, 4);
    if (t.find("IE = ") != std::string::npos)
      number = t.find("calling party number") != std::string::npos  ? &f.calling
               : t.find("called party number") != std::string::npos ? &f.called
                                                                     : nullptr;
    if (number && t.find("Number digit = ") != std::string::npos) *number += t.substr(t.rfind(' ') + 1);
  }
  ASSERT_EQ(isdn4bsd.size(), frames.size());

  std::vector<Record> records;
  for (uint32_t i = 0; i < frames.size(); ++i) {
    bool received = fromNetwork[i];
    records.push_back({1, 1700000000 + i, 0, Frame(i * 10, !received, frames[i])});
    records.push_back(SignallingRecord(i, received ? 16 : 32, Bytes(frames[i].begin() + 4, frames[i].end())));
  }
  Decoded d = DecodeAll(records);
  ASSERT_EQ(d.messages.size(), frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    MessageFacts vorn = VornFacts(d.messages[i], "Q.931");
    // Both references show the call reference without its flag.
    int value = std::stoi(vorn.callReference, nullptr, 16) & 0x7F;
    char hex[16];
    snprintf(hex, sizeof hex, "%02x", value);
    for (const MessageFacts* reference : {&wireshark[i], &isdn4bsd[i]}) {
      EXPECT_EQ(vorn.type, reference->type);
      EXPECT_EQ(hex, reference->callReference);
      EXPECT_EQ(vorn.calling, reference->calling);
      EXPECT_EQ(vorn.called, reference->called);
    }
  }
  // The SETUP ACKNOWLEDGE came from the network: its flag is set.
  EXPECT_EQ(VornFacts(d.messages[2], "Q.931").callReference, "81");
}

// The capture files of the folder are not vorn captures (raw layer-3
// messages under link type 147, LAPD frames under 177): vorn-decode reads
// them as trace entries or refuses them, and never faults.
// The goeller capture is LINUX_LAPD: its frames print as D-channel entries
// and their messages as SIG lines.
TEST_F(ReferenceVectors, ForeignCaptureFilesDoNotFault) {
  const char* files[] = {"libpri_rose/libpri_etsi.pcap", "libpri_rose/libpri_qsig.pcap",
                         "libpri_rose/libpri_dms100.pcap", "libpri_rose/libpri_ni2.pcap",
                         "i4b_1tr6/1tr6_user0.pcap", "hu_berlin_goeller/goeller.pcap"};
  for (const char* file : files) {
    std::string path = dir_ + "/" + file;
    ASSERT_TRUE(Exists(path)) << path;
    for (const char* option : {"-q", "--calls", "--pcapng"}) {
      std::string out = MakeTempDirectory() + "/out.pcapng";
      std::vector<std::string> argv = {BinaryPath("vorn-decode"), option};
      if (std::string(option) == "--pcapng") argv.push_back(out);
      argv.push_back(path);
      ProcessResult r = RunProcess(argv);
      SCOPED_TRACE(std::string(file) + " " + option);
      bool lapd = std::string(file).find("goeller") != std::string::npos;
      EXPECT_EQ(r.exitCode, 0) << r.err;
      if (lapd && std::string(option) == "-q") {
        EXPECT_NE(r.out.find("[Ctrl 0] 1:2800:000 - D-X(053) 00 FD 00 00 08 01 0C 05"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Q.931  CR0c SETUP\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("D-R(011) 02 8D 00 02 08 01 81 0D 18 01 89\n"), std::string::npos) << r.out;
      }
      if (lapd && std::string(option) == "--calls") {
        EXPECT_NE(r.out.find("2 calls, 0 failed, 2 open"), std::string::npos) << r.out;
      }
      std::remove(out.c_str());
      std::remove(out.substr(0, out.rfind('/')).c_str());
    }
  }
}
