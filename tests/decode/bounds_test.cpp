// Entries of every record type cut to every length, each in a heap block of
// exactly its size, so that the address sanitizer catches any read past an
// entry's bytes; and the entry point and its prefix forms.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "adapter/selected_adapters.h"
#include "common/trace_settings.h"
#include "decode/trace_entry.h"
#include "support/decode_test_support.h"
#include "output/print_trace_entry.h"

using namespace decodetest;

// The adapter table is defined by the adapter subsystem; this stands in for it
// in this test binary until then.
__attribute__((weak)) SelectedAdaptersTable selectedAdapters;

namespace {

TextOut out;  // large: kept out of the stack

std::string DecodeExact(const Bytes& entry) {
  std::unique_ptr<uint8_t[]> copy(new uint8_t[entry.size() ? entry.size() : 1]);
  std::memcpy(copy.get(), entry.data(), entry.size());
  out.file = nullptr;
  TextClear(out);
  PrintTraceEntryAs(out, 1, MakeByteView(copy.get(), static_cast<uint32_t>(entry.size())));
  return std::string(out.buffer, out.length);
}

const uint8_t kTypes[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,   9,   10,  11,  12,  13,  14,  15,  16,  17, 18,
                          19, 20, 21, 22, 23, 24, 25, 50, 128, 129, 130, 131, 201, 202, 220, 221, 222, 255};

}  // namespace

TEST(Bounds, EveryRecordTypeCutToEveryLength) {
  ResetTraceSettings();
  traceSettings.bTraceLength = 2048;
  // Large counts and lengths, non-zero bytes everywhere, and no text ends.
  Bytes body = U16(0xFFFF) + U16(0xFFFF) + U16(0xFFFF) + U16(0xFFFF) + Bytes(2984, 'A');
  for (uint8_t type : kTypes) {
    for (uint8_t qualifier : {0x00, 0x01, 0x81, 0xFF}) {
      Bytes full = Entry(type, qualifier, body, 0xFFFFFFFFu);
      for (size_t cut = 0; cut <= full.size(); cut += cut < 64 ? 1 : 97) {
        SCOPED_TRACE("type " + std::to_string(type) + " cut " + std::to_string(cut));
        std::string text = DecodeExact(full.substr(0, cut));
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
      }
    }
  }
  // Parts of signalling messages and events that complete at every length.
  for (uint8_t type : {21, 22}) {
    for (uint16_t kind : {0x0001, 0x0A01, 0x0002, 0x0005}) {
      for (size_t n = 0; n <= 24; ++n) {
        Bytes part = Entry(type, 0, U16(0) + U16(2000) + Hex("10 00 ff ff 08 02 81 01 05 1c 05") + Bytes(989, '\x91'));
        DecodeExact(part);
        DecodeExact(part);  // over the assembly's capacity
        Bytes last = Entry(type, 1, U16(kind) + U16(static_cast<uint32_t>(n)) + Bytes(n, '\xFF'));
        DecodeExact(last.substr(0, 12 + n));
        DecodeExact(Entry(type, 0, U16(kind) + U16(static_cast<uint32_t>(n)) + Hex("00 ff ff 00 08 01 81").substr(0, n)).substr(0, 12 + n));
      }
    }
  }
  ResetTraceSettings();
  ResetDecoderState();
}

TEST(Bounds, SpanOfAnEntry) {
  struct {
    Bytes entry;
    uint32_t span;
  } cases[] = {
      {Bytes(), 8}, {U32(0) + U8(5), 8}, {U32(0) + U16(0), 8}, {U32(0) + U16(1), 12}, {U32(0) + U16(4), 12},
      {U32(0) + U16(5), 16}, {U32(0) + U16(2992), 3000}, {U32(0) + U16(2993), 3000}, {U32(0) + U16(0xFFFF), 3000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TraceEntrySpan(MakeByteView(c.entry.data(), static_cast<uint32_t>(c.entry.size()))), c.span);
}

TEST(Bounds, PrintTraceEntryUsesTheRowsHandleAndTheTag) {
  FILE* file = tmpfile();
  ASSERT_NE(file, nullptr);
  FILE* savedTrace = traceStream;
  FILE* savedControl = controlStream;
  traceStream = file;
  selectedAdapters.handle[3] = 12;
  Bytes entry = Entry(kRecordLayer1State, 0, U16(3), 3723456);
  ByteView view = MakeByteView(entry.data(), static_cast<uint32_t>(entry.size()));
  controlStream = stdout;
  PrintTraceEntry(3, view);
  controlStream = stderr;  // the -v mode
  PrintTraceEntry(3, view);
  traceStream = savedTrace;
  controlStream = savedControl;
  selectedAdapters.handle[3] = 0;
  rewind(file);
  char text[128] = {};
  size_t n = fread(text, 1, sizeof text - 1, file);
  fclose(file);
  EXPECT_EQ(std::string(text, n), "[Ctrl 12] 1:0123:456 - L1_UP\n[C:12] 1:0123:456 - L1_UP\n");
}
