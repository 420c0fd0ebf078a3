// The packets of the Wireshark export, written to a pcapng file with the
// writer of pcapng_writer.h: every D-channel frame as LINKTYPE_LINUX_LAPD,
// every complete signalling message as an exported PDU for Wireshark's Q.931
// dissector, and when asked every other entry (a note of a gap in the trace
// always) as an exported PDU for its text dissector carrying VORN's text; VORN's text of the entry as each packet's
// comment. Each controller gets one interface per kind of packet ("Ctrl 3
// D-channel", "Ctrl 3 signalling", "Ctrl 3 entries"). Used by vorn-decode's
// export and by vorn-extcap.
#pragma once

#include <cstdint>

#include "common/byte_view.h"
#include "capture/pcapng_writer.h"
#include "capture/trace_items.h"

struct PcapngInterfaceKey {
  uint32_t controller;
  uint8_t stream;
  int number;
};

struct PcapngPackets {
  bool comments = true;       // VORN's text as each packet's comment
  bool otherEntries = false;  // also the entries that are no item, as text packets
  PcapngInterfaceKey interface[kPcapngInterfacesMax];
  uint32_t interfaces = 0;
  bool tableFull = false;
  uint64_t packets = 0;
  uint64_t notWritten = 0;           // items beyond the interface table
  uint64_t otherEntriesWritten = 0;  // text packets
};

// Writes the packet of one item (or of an entry that is no item, when
// otherEntries is set), with vornText, VORN's text of the entry (as the trace
// shows it), as its comment: UTF-8, the adapter's bytes above 0x7F read as
// Latin-1, control characters other than tab and newline as '.', without the
// newlines that end it. Returns 0, or 1 when the write failed.
int PcapngWriteTraceItem(PcapngPackets& packets, const WalkedItem& item, ByteView vornText);
