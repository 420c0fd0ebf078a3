// The call state each signalling message leaves its call in, for the trace
// of -V and --json: the entries are followed one by one as they are printed,
// with the call follower of --expert.
#pragma once

#include <cstdint>

#include "calls/expert_follower.h"
#include "capture/capture_reader.h"
#include "common/text_out.h"

// Starts following with the rules of the given side and timers.
void ResetTraceCallStates(const ExpertSettings& settings);

// Follows the record. True when it completes a message (or is a D-channel
// frame carrying one) of a call whose state is known: *text is then that
// state as "U10" (N when the adapter is the network side), *name its name.
bool FollowRecordCallState(const CaptureRecord& record, char (&text)[4], const char** name);

// With -V: the state as one more field line of the message, after its elements.
void PutCallStateLine(TextOut& out, const char* text, const char* name);
