// The command line Wireshark gives an extcap program, and the trace switches
// it offers, turned into vorn's own options.
#pragma once

#include <cstdint>

enum ExtcapMode : uint8_t { kExtcapNone, kExtcapInterfaces, kExtcapDlts, kExtcapConfig, kExtcapCapture, kExtcapHelp };

constexpr uint32_t kMaxVornArguments = 16;
constexpr uint32_t kVornArgumentBytes = 64;

struct ExtcapRequest {
  ExtcapMode mode = kExtcapNone;
  const char* interface = nullptr;  // --extcap-interface
  const char* fifo = nullptr;       // --fifo
  bool otherEntries = false;        // --all-entries: every other entry as a text packet
  // The trace switches as vorn options ("-b", "-l200", "-c1" ...).
  char vornArgument[kMaxVornArguments][kVornArgumentBytes] = {};
  uint32_t vornArguments = 0;
};

// Reads argv into request. Returns null, or the reason it cannot (for
// standard error).
const char* ReadExtcapArguments(int argc, char** argv, ExtcapRequest& request);

// The adapter number (-c) an interface name stands for: "vorn<N>" is adapter
// N, "vorn-all" all of them (255). False for another name.
bool AdapterOfInterface(const char* interface, uint16_t* adapterNumber);

// Prints the trace switches for --extcap-config.
void PrintExtcapConfig();
