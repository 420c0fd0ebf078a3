// Reading capture files record by record (for vorn-decode and idisim).
//
// Classic pcap (microsecond and nanosecond magic numbers, either byte order)
// and pcapng (section headers of either byte order, interface descriptions
// with their time-stamp resolution and offset, enhanced, simple and the old
// packet blocks; other blocks and unknown options are skipped). Files may
// follow each other on standard input, as `cat a.pcap b.pcapng |` gives them;
// in a named classic file, a magic number where a record header is due
// begins another file only where no record header could stand (a record
// length beyond 65,535 or the snap length, a trace entry too short).
//
// Every record comes out as a trace entry with a controller number:
//  - link type 147 (VORN's own capture): the controller and the note word
//    from the record (capture_file.h), the entry as recorded;
//  - LAPD frames (177 LINUX_LAPD, 203 LAPD): a D-channel entry of the frame's
//    direction, followed, for an I or UI frame that carries a layer-3 message,
//    by a complete signalling part holding that message;
//  - 252 exported PDUs for the "q931" dissector: the signalling part alone;
//    exported PDUs for other dissectors are skipped.
// For the last two the controller is the pcapng interface number (0 in a
// pcap file) and the entry's time stamp the capture time's milliseconds
// within its day (UTC). Any other link type is a fault.
//
// Every fault names the byte offset at which it lies (of the block or record
// that is cut or wrong).
#pragma once

#include <cstdint>
#include <cstdio>

#include "common/byte_view.h"
#include "capture/link_types.h"

constexpr uint32_t kCaptureRecordMax = 65535;  // longest pcap record data accepted
constexpr uint32_t kCaptureBlockMax = 327680;  // longest pcapng block read whole
constexpr uint32_t kCaptureInterfacesMax = 256;  // per section
constexpr uint32_t kCaptureFaultTextSize = 160;
constexpr uint32_t kCaptureStreamBufferSize = 256 * 1024;
constexpr uint32_t kCaptureMadeEntrySize = 3000;  // a made entry, at most a stored span

struct CaptureFault {
  uint64_t offset = 0;
  char text[kCaptureFaultTextSize] = {};
};

struct CaptureRecord {
  uint64_t nanoseconds = 0;  // capture time since 1970
  uint32_t controller = 0;
  uint32_t linkType = 0;     // of the record the entry comes from
  uint16_t note = 0;         // link type 147: the record's note word; 0 for every other record
  ByteView entry;  // the recorded or made entry; valid until the next read
};

struct CaptureInterface {
  uint32_t linkType = 0;
  // Time-stamp units per second: a power of ten (exponent) or of two.
  bool binaryResolution = false;
  uint8_t exponent = 6;
  int64_t offsetSeconds = 0;  // if_tsoffset
};

enum CaptureFormat : uint8_t { kCaptureFormatPcap, kCaptureFormatPcapng };

struct CaptureReader {
  FILE* file = nullptr;
  bool ownsFile = false;  // not for standard input
  // Standard input is read as it comes (a pipe gives what was written so
  // far) into the same buffer; before a read that may wait, beforeWait runs
  // (the caller's output goes out meanwhile).
  bool streamed = false;
  bool streamFailed = false;
  int streamError = 0;
  void (*beforeWait)() = nullptr;
  // A named file still being written (CaptureReaderOpenGrowing): a header,
  // block or record cut at the end is read again once more has come.
  bool growing = false;
  bool headerDue = false;  // growing: the file header is not read yet
  bool cut = false;        // growing: the last read ended inside what begins at cutAt
  uint64_t cutAt = 0;
  CaptureFormat format = kCaptureFormatPcap;
  bool swapped = false;      // the file header or section is big-endian (for this machine's reading)
  bool nanoseconds = false;  // pcap: the fraction counts nanoseconds
  uint32_t pcapLinkType = 0;
  uint32_t pcapSnapLength = 0;  // 0: none given
  bool filesFollow = false;  // standard input: another file's header may come where a record is due
  uint64_t offset = 0;  // of the next byte to read
  uint64_t lastNanoseconds = 0;  // for blocks without a time stamp
  uint32_t interfaces = 0;
  CaptureInterface interface[kCaptureInterfacesMax];
  // A signalling part made from the last LAPD frame, returned by the next read.
  bool partPending = false;
  uint32_t partController = 0;
  uint32_t partLinkType = 0;
  uint32_t partSize = 0;
  uint8_t part[kCaptureMadeEntrySize];
  uint8_t made[kCaptureMadeEntrySize];
  uint8_t data[kCaptureBlockMax];
  // Read ahead from the file: records are small, and large pieces save a
  // system call per 4 KiB and a stream call per record. The bytes
  // streamBuffer[bufferBegin, bufferEnd) are read and not yet handed out.
  uint32_t bufferBegin = 0;
  uint32_t bufferEnd = 0;
  uint8_t streamBuffer[kCaptureStreamBufferSize];
};

// Opens the file ("-": standard input) and checks its header. Returns 0, or
// 1 with the fault filled.
int CaptureReaderOpen(CaptureReader& reader, const char* path, CaptureFault* fault);

// The same on a stream opened by the caller (read from its current position,
// not closed by CaptureReaderClose), such as a copy of standard input: files
// may follow each other in it.
int CaptureReaderOpenStream(CaptureReader& reader, FILE* stream, CaptureFault* fault);

// Opens a named file that another program may still be writing, such as the
// capture of a running vorn -p. Its header is read with the first record
// (the file may still be empty). Returns 0, or 1 with the fault filled.
int CaptureReaderOpenGrowing(CaptureReader& reader, const char* path, CaptureFault* fault);

// Reads the next record. Returns 1 with a record, 0 at the clean end of the
// file, -1 with the fault filled. In a growing file 0 means that no complete
// record follows yet: a header, block or record cut at the end is no fault
// but read again whole at a later call, so that nothing comes out twice.
int CaptureReadRecord(CaptureReader& reader, CaptureRecord* record, CaptureFault* fault);

void CaptureReaderClose(CaptureReader& reader);

// Whether the record is the signalling part the reader made of the LAPD
// frame before it (the frame's message): Wireshark counts the two as one
// frame.
bool CaptureRecordMadeOfFrame(const CaptureRecord& record);

// What runs before a read of standard input that may wait for more bytes.
inline void CaptureReaderOnWait(CaptureReader& reader, void (*beforeWait)()) { reader.beforeWait = beforeWait; }
