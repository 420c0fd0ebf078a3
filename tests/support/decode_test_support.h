// Helpers for the trace decoding tests: trace entries built field by field,
// capture files holding them, and runs of the real vorn-decode over them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/hex_bytes.h"
#include "support/run_process.h"
#include "support/trace_entry_bytes.h"

namespace decodetest {

using Bytes = std::string;  // raw bytes

inline Bytes U8(uint32_t v) { return Bytes(1, static_cast<char>(v & 0xFF)); }
inline Bytes U16(uint32_t v) { return U8(v) + U8(v >> 8); }
inline Bytes U32(uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }
inline Bytes U16BE(uint32_t v) { return U8(v >> 8) + U8(v); }
inline Bytes U32BE(uint32_t v) { return U16BE(v >> 16) + U16BE(v & 0xFFFF); }

// "01 02 ff" and the like; anything but hex digits is skipped.
inline Bytes Hex(const std::string& hex) {
  std::vector<uint8_t> bytes = HexToBytes(hex);
  return Bytes(bytes.begin(), bytes.end());
}

// Bytes 0, 1, 2, ... (mod 256), n of them, from first on.
inline Bytes Counting(uint32_t n, uint32_t first = 0) {
  Bytes bytes;
  for (uint32_t i = 0; i < n; ++i) bytes += static_cast<char>((first + i) & 0xFF);
  return bytes;
}

// " 00 01 02 ..." as the dumps print them.
inline std::string HexText(const Bytes& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char b : bytes) {
    text += ' ';
    text += digits[b >> 4];
    text += digits[b & 0xF];
  }
  return text;
}


struct Record {
  uint32_t controller;
  Bytes entry;  // stored as given, whatever its length
};

inline Bytes CaptureHeader(uint32_t magic = 0xA1B2C3D4u, uint32_t linkType = 147) {
  return U32(magic) + U16(2) + U16(4) + U32(0) + U32(0) + U32(65535) + U32(linkType);
}

inline Bytes CaptureRecord(const Record& r, uint32_t seconds = 0) {
  uint32_t length = static_cast<uint32_t>(r.entry.size() + 4);
  return U32(seconds) + U32(0) + U32(length) + U32(length) + U16(r.controller) + U16(0) + r.entry;
}

inline Bytes Capture(const std::vector<Record>& records) {
  Bytes file = CaptureHeader();
  for (const Record& r : records) file += CaptureRecord(r);
  return file;
}

inline std::vector<Record> OnController(uint32_t controller, const std::vector<Bytes>& entries) {
  std::vector<Record> records;
  for (const Bytes& e : entries) records.push_back(Record{controller, e});
  return records;
}

// Writes each file into a fresh directory and runs vorn-decode with the
// arguments and the files in order.
inline ProcessResult RunDecode(const std::vector<Bytes>& files, const std::vector<std::string>& args = {}) {
  std::string dir = MakeTempDirectory();
  std::vector<std::string> argv = {BinaryPath("vorn-decode")};
  argv.insert(argv.end(), args.begin(), args.end());
  for (size_t i = 0; i < files.size(); ++i) {
    std::string path = dir + "/trace" + std::to_string(i) + ".pcap";
    WriteFileText(path, files[i]);
    argv.push_back(path);
  }
  ProcessResult result = RunProcess(argv);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return result;
}

// The text vorn-decode prints for entries of controller 1 (exit code 0 expected).
inline std::string DecodeText(const std::vector<Bytes>& entries, const std::vector<std::string>& args = {}) {
  ProcessResult r = RunDecode({Capture(OnController(1, entries))}, args);
  if (r.exitCode != 0) return "exit " + std::to_string(r.exitCode) + ": " + r.err;
  return r.out;
}

// The output cut into records: each starts with a controller tag.
inline std::vector<std::string> SplitRecords(const std::string& text) {
  std::vector<std::string> records;
  size_t start = 0;
  while (start < text.size()) {
    size_t next = text.find("\n[Ctrl ", start);
    size_t end = next == std::string::npos ? text.size() : next + 1;
    records.push_back(text.substr(start, end - start));
    start = end;
  }
  return records;
}

// One record of controller 1 at time 0.
inline std::string Line(const std::string& text) { return "[Ctrl 1] 0:0000:000 - " + text + "\n"; }

// The indentation of the message decoder's header line.
inline std::string Indent21() { return std::string(21, ' '); }

}  // namespace decodetest
