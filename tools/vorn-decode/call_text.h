// The pieces of a call's text that the call table and the ladders share:
// party digits, B-channel, facility operation names, the result word and the
// adapter's time as the trace's line prefix shows it.
#pragma once

#include <cstdint>

#include "calls/call_table.h"
#include "common/text_out.h"

// Digits as they stand, with any byte that is not printable shown as '?'.
void PutCallNumber(TextBuilder& out, const NumberFact& number);

// "B1", "D", "any", "none", "?"; nothing when the call named no channel.
void PutCallChannel(TextBuilder& out, const ChannelField& channel);

// The operation's name, or its value in decimal.
void PutCallOperation(TextBuilder& out, OperationCode code);

// "ok", "FAILED", "open".
const char* CallResultText(CallResult result);

// Hours, seconds within the hour, milliseconds: "0:0012:345".
void PutAdapterTime(TextBuilder& out, uint32_t milliseconds);

// A message's time in the --time form: the adapter's time stamp, the
// capture's wall-clock time, or the seconds since `zero` (the first record
// for rel, the message before for delta).
void PutCallTime(TextBuilder& out, uint32_t timeStamp, uint64_t captured, uint64_t zero);

// The name of a ladder's far lane: "network" while the adapter plays the
// user side, "user" with --side=network.
const char* FarLaneName();
