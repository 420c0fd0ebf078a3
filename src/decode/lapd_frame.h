// LAPD (Q.921) frames as the D-channel entries and the LAPD captures hold
// them, from the address field on: the layer-3 message that an I or UI frame
// of SAPI 0 carries, and the side that sent a frame as its C/R bit tells.
#pragma once

#include <cstdint>

#include "common/byte_view.h"

// The layer-3 message of an I frame (two control octets) or a UI frame (one)
// of SAPI 0. False for every other frame and for a frame too short to tell.
bool LapdFrameMessage(ByteView frame, ByteView* message);

enum LapdSender : uint8_t { kLapdSenderUnknown, kLapdSenderUser, kLapdSenderNetwork };

// Who sent the frame, from its C/R bit: commands of the user side carry 0,
// its responses 1, and the network side the other way round. Frames that may
// be either (supervisory frames, XID) give kLapdSenderUnknown.
LapdSender LapdSenderOf(ByteView frame);

// The frame's Q.921 fields under Wireshark's names (lapd.address, .sapi,
// .cr, .ea1, .tei, .ea2, .control and its parts, lapd.direction): `sent`
// for a frame this side sent. The poll bit of a command (and of every I
// frame) and the final bit of a response are given when set, as Wireshark
// gives them.
struct FieldOut;
void LapdFields(const FieldOut& out, ByteView frame, bool sent);
