// vorn-decode --json: one JSON object per trace entry, one object a line
// (NDJSON): controller, the adapter's and the capture's time, record type and
// qualifier, VORN's text of the entry, and the fields of what it carries under
// Wireshark's field names (vorn.* where Wireshark has none), in the value
// forms of tshark -T ek.
#pragma once

#include "common/text_out.h"
#include "capture/capture_reader.h"

// Composes the entry's object and its newline into out. The decoder state
// runs on as for the text trace. callState: the state the message leaves its
// call in ("U10"), shown as vorn.call_state, or null.
// frameNumber: the record's number in the input (frame.number, as Wireshark
// numbers it), 0 for none.
void PrintJsonEntry(TextOut& out, const CaptureRecord& record, const char* callState = nullptr,
                    uint64_t frameNumber = 0);
