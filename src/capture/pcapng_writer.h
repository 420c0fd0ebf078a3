// A pcapng file written block by block: the section header, interface
// descriptions added as packets first need them, and enhanced packet blocks
// with nanosecond time stamps. One writer per process.
#pragma once

#include <cstdint>
#include <cstdio>

#include "common/byte_view.h"
#include "capture/link_types.h"

constexpr uint32_t kPcapngInterfacesMax = 256;
constexpr uint32_t kPcapngPacketMax = 65536;  // bytes of one packet, header parts included
constexpr uint32_t kPcapngCommentMax = 65532;  // bytes of a packet comment (an option's length is 16 bits)

// Starts writing to the open file with the section header. Returns 0 or the
// error number.
int PcapngBegin(FILE* file);

// Adds an interface with the given link type and name, writing its
// description block. Returns its number, or -1 when the table is full or the
// write failed (PcapngError tells which).
int PcapngAddInterface(uint32_t linkType, const char* name);

// One packet: `header` and then `data` form its captured bytes (cut to
// kPcapngPacketMax), `originalLength` what the packet had; a comment that is
// not empty becomes its opt_comment (UTF-8, cut to kPcapngCommentMax bytes).
// Returns 0 or the error number of a failed write.
int PcapngWritePacket(uint32_t interface, uint64_t nanoseconds, ByteView header, ByteView data,
                      uint32_t originalLength, uint32_t directionFlags, ByteView comment = {});

// The error number of the first failed write, 0 while none failed.
int PcapngError();

// Hands what is written so far to the file (a live capture flushes after
// every packet); returns 0 or the error number of the first failure.
int PcapngFlush();

// Flushes what is written (the file stays open for its owner); returns 0 or
// the error number of the first failure.
int PcapngEnd();
