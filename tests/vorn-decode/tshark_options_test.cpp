// vorn-decode with the options of a tshark user, on the real binary: -r
// beside plain files, -Y with the call filters, -c after the filters,
// --number-lines, -w written and read back, and a filter refused before
// anything is read.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/decode_test_support.h"
#include "support/six_calls_capture.h"

using namespace decodetest;

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) lines.push_back(text.substr(at, end - at));
  return lines;
}

// The lines of the entries (each begins with its controller tag).
std::vector<std::string> EntryLines(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& line : Lines(text))
    if (line.find("[Ctrl ") != std::string::npos) out.push_back(line);
  return out;
}

// A SETUP and a DISC (cause 17) in three parts each, after a continuation
// that follows no first part (the assembly drops it), then a message in one.
Bytes MessagesInParts() {
  auto parts = [](const std::string& hex, bool sent, uint32_t time, size_t size) {
    Bytes assembled = U16(sent ? 32 : 16) + U16(0) + Hex(hex);
    std::vector<Bytes> out;
    for (size_t at = 0; at < assembled.size(); at += size) {
      Bytes piece = assembled.substr(at, size);
      bool last = at + size >= assembled.size();
      out.push_back(Entry(kRecordSignallingPart, at ? 1 : 0, U16(last ? 1 : 0) + U16(static_cast<uint32_t>(piece.size())) + piece, time));
    }
    return out;
  };
  std::vector<Bytes> entries = {Entry(kRecordText, 0, "before"),
                                // a continuation that follows no first part: the assembly drops it
                                Entry(kRecordSignallingPart, 1, U16(0) + U16(2) + Hex("08 01"), 5)};
  for (const Bytes& e : parts("08 01 02 05 04 02 88 90 18 01 89 70 06 80 31 32 33 34 35", true, 20, 8)) entries.push_back(e);
  entries.push_back(Entry(kRecordText, 0, "between"));
  for (const Bytes& e : parts("08 01 82 45 08 02 80 91", false, 40, 5)) entries.push_back(e);
  for (const Bytes& e : parts("08 01 02 4d", true, 50, 64)) entries.push_back(e);
  return Capture(OnController(1, entries));
}

}  // namespace

TEST(TsharkOptions, ReadFilesWithDashRBesidePlainFiles) {
  std::string dir = MakeTempDirectory();
  std::string a = dir + "/a.pcap", b = dir + "/b.pcap";
  WriteFileText(a, Capture(OnController(1, {Entry(kRecordText, 0, "first")})));
  WriteFileText(b, Capture(OnController(2, {Entry(kRecordText, 0, "second")})));
  ProcessResult r = RunProcess({BinaryPath("vorn-decode"), "-r", a, b, "-r" + a});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(EntryLines(r.out), (std::vector<std::string>{"[Ctrl 1] 0:0000:000 - first", "[Ctrl 2] 0:0000:000 - second",
                                                           "[Ctrl 1] 0:0000:000 - first"}));
  ProcessResult missing = RunProcess({BinaryPath("vorn-decode"), "-r"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("option '-r' needs a value"), std::string::npos) << missing.err;
  std::filesystem::remove_all(dir);
}

TEST(TsharkOptions, DisplayFilterWithCallFiltersCountAndNumbers) {
  Bytes six = SixCallsCapture();
  // Every message: 34 entries; the failed calls' messages that carry a cause.
  ProcessResult all = RunDecode({six}, {"-Y", "q931"});
  ASSERT_EQ(all.exitCode, 0) << all.err;
  ProcessResult causes = RunDecode({six}, {"--failed", "-Y", "q931.cause_value"});
  ASSERT_EQ(causes.exitCode, 0) << causes.err;
  std::vector<std::string> lines = EntryLines(causes.out);
  ASSERT_FALSE(lines.empty());
  ProcessResult failed = RunDecode({six}, {"--failed"});
  EXPECT_LT(lines.size(), EntryLines(failed.out).size());
  for (const std::string& line : Lines(causes.out))
    if (line.find("Q.931") != std::string::npos) EXPECT_TRUE(line.find("DISC") != std::string::npos ||
                                                             line.find("REL") != std::string::npos) << line;
  // -c counts what the filters chose; --number-lines puts the frame number first.
  ProcessResult two = RunDecode({six}, {"-Y", "q931.message_type == 0x05", "-c", "2", "-m"});
  ASSERT_EQ(two.exitCode, 0) << two.err;
  std::vector<std::string> setups = EntryLines(two.out);
  ASSERT_EQ(setups.size(), 2u) << two.out;
  EXPECT_EQ(setups[0].substr(0, 7), "     1 ");
  EXPECT_EQ(setups[1].substr(0, 7), "     6 ") << setups[1];
  // vorn.line is the entry's text without the number before it (texts in order).
  std::string second = EntryLines(RunDecode({six}, {"-Y", "frame.number == 2"}).out).at(0);
  ProcessResult line =
      RunDecode({six}, {"-m", "-Y", "vorn.line > \"[Ctrl 1] 0:0001:1\" and vorn.line < \"[Ctrl 1] 0:0001:2\""});
  ASSERT_EQ(EntryLines(line.out).size(), 1u) << second << line.out << line.err;
  EXPECT_EQ(EntryLines(line.out)[0], "     2 " + second);
  // The same numbers in --json and as the first field line of -V.
  ProcessResult json = RunDecode({six}, {"--json", "-Y", "frame.number == 6"});
  EXPECT_NE(json.out.find("\"frame.number\":\"6\""), std::string::npos) << json.out;
  ProcessResult verbose = RunDecode({six}, {"-V", "-Y", "frame.number == 6"});
  EXPECT_EQ(Lines(verbose.out).at(1), std::string(23, ' ') + "Frame Number: 6");
}

TEST(TsharkOptions, WrittenSelectionReadsBackAsTheLinesItPrinted) {
  Bytes six = SixCallsCapture();
  for (std::vector<std::string> filters : {std::vector<std::string>{"-Y", "q931.cause_value == 17"},
                                           std::vector<std::string>{"--failed", "-Y", "q931.message_type != 0x45"},
                                           std::vector<std::string>{"--ctrl", "2", "-c", "3"}}) {
    ProcessResult printed = RunDecode({six}, filters);
    std::vector<std::string> write = filters;
    write.insert(write.end(), {"-w", "-"});
    ProcessResult written = RunDecode({six}, write);
    ASSERT_EQ(written.exitCode, 0) << written.err;
    ProcessResult back = RunDecode({Bytes(written.out)});
    EXPECT_EQ(back.out, printed.out) << filters[0];
    EXPECT_FALSE(printed.out.empty());
  }
}

// A message traced in several parts is chosen by -Y, as Wireshark chooses
// the reassembled frame, by the part that completes it: the text shows that
// part alone, and -w writes the parts before it too (as tshark writes the
// frames a chosen frame depends on), so that read back it decodes to the same
// message, after the "MORE" lines of its earlier parts. The call filters
// print those parts with their message, and read back the lines are the same.
TEST(TsharkOptions, WrittenMessageInPartsReadsBackWhole) {
  Bytes capture = MessagesInParts();
  struct {
    std::vector<std::string> filters;
    size_t partLines;  // of the chosen messages, read back beyond the lines printed
  } cases[] = {
      {{"-Y", "q931.message_type == 0x05"}, 2},
      {{"-Y", "q931.cause_value == 17 or vorn.line contains \"between\""}, 2},
      {{"-Y", "q931.message_type == 0x4d"}, 0},
      {{"-Y", "q931", "-c", "2"}, 4},
      // printed with their message by the call filters, or chosen themselves
      // (and then written once): read back exactly as printed
      {{"--cause", "17"}, 0},
      {{"-Y", "q931.message_type == 5 or vorn.line contains \"MORE\""}, 0},
  };
  for (const auto& c : cases) {
    ProcessResult printed = RunDecode({capture}, c.filters);
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    if (c.partLines) EXPECT_EQ(printed.out.find(" - MORE\n"), std::string::npos) << printed.out;
    std::vector<std::string> write = c.filters;
    write.insert(write.end(), {"-w", "-"});
    ProcessResult written = RunDecode({capture}, write);
    ASSERT_EQ(written.exitCode, 0) << written.err;
    ProcessResult back = RunDecode({Bytes(written.out)});
    std::string message;
    size_t partLines = 0;
    for (const std::string& line : Lines(back.out)) {
      if (c.partLines && line.size() > 7 && line.compare(line.size() - 7, 7, " - MORE") == 0) {
        partLines += 1;
        continue;
      }
      message += line + "\n";
    }
    EXPECT_EQ(message, printed.out) << c.filters[1];
    EXPECT_EQ(partLines, c.partLines) << c.filters[1] << back.out;
    EXPECT_NE(printed.out.find("Q.931"), std::string::npos) << c.filters[1];
  }
}

TEST(TsharkOptions, BadFilterIsRefusedBeforeReading) {
  struct {
    const char* filter;
    const char* message;
  } cases[] = {
      {"q931.cuse", "vorn-decode: filter: unknown field 'q931.cuse' at 1\n"},
      {"q931.cause_value == 17 &&", "vorn-decode: filter: a field expected, not the end at 26\n"},
      {"q931.cause_value = 17", "vorn-decode: filter: unexpected character '=' at 18\n"},
  };
  for (const auto& c : cases) {
    // The file does not exist: the filter is refused before it is looked for.
    ProcessResult r = RunProcess({BinaryPath("vorn-decode"), "-Y", c.filter, "/nonexistent/trace.pcap"});
    EXPECT_EQ(r.exitCode, 1) << c.filter;
    EXPECT_EQ(r.err, c.message);
  }
}

// --pcapng with -Y and with the call filters: the packets of the chosen
// entries alone (read back: as many messages as the text showed).
TEST(TsharkOptions, PcapngExportOfTheChosenEntries) {
  Bytes six = SixCallsCapture();
  for (std::vector<std::string> filters : {std::vector<std::string>{"-Y", "q931.cause_value"},
                                           std::vector<std::string>{"--failed"},
                                           std::vector<std::string>{"--failed", "-Y", "q931.message_type == 0x45"}}) {
    size_t printed = EntryLines(RunDecode({six}, filters).out).size();
    std::vector<std::string> exportArgs = filters;
    exportArgs.insert(exportArgs.end(), {"--pcapng", "-"});
    ProcessResult exported = RunDecode({six}, exportArgs);
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    ProcessResult back = RunDecode({Bytes(exported.out)});
    ASSERT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(EntryLines(back.out).size(), printed) << filters[0] << back.out;
    EXPECT_GT(printed, 0u);
  }
}

// --pcapng --all with the filters: a chosen message in parts goes out after
// its earlier parts (as text packets), so the export holds what the call
// filters print; -Y adds the parts of the messages it chose.
TEST(TsharkOptions, PcapngExportOfAChosenMessageInParts) {
  Bytes capture = MessagesInParts();
  struct {
    std::vector<std::string> filters;
    const char* packets;
  } cases[] = {
      {{"--cause", "17"}, "7 packets"},                                  // the 7 entries printed
      {{"-Y", "q931.cause_value == 17"}, "3 packets"},                   // DISC and its 2 parts
      {{"--cause", "17", "-Y", "q931.message_type == 5"}, "3 packets"},  // SETUP and its 2 parts
      // the parts chosen themselves (and the stray one) go out once
      {{"-Y", "q931.message_type == 5 or vorn.line contains \"MORE\""}, "6 packets"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.filters;
    args.insert(args.end(), {"--all", "--pcapng", "-"});
    ProcessResult exported = RunDecode({capture}, args);
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_NE(exported.err.find(std::string("-: ") + c.packets + " of the chosen entries"), std::string::npos)
        << c.filters.back() << exported.err;
  }
}
