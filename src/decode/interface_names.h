// Names of the small codes in the records of the adapter's own interfaces:
// layer-2 and network-layer primitives, layer-1 states, entity identifiers,
// return codes, signalling and management primitives, CAPI commands.
// The lookups return nullptr for a code without a name; the caller prints its
// own fallback.
#pragma once

#include <cstdint>

#include "common/text_out.h"

const char* Layer2PrimitiveName(uint32_t code);
// Codes of that table that the call follower reads.
constexpr uint32_t kLayer2Establish = 2;
constexpr uint32_t kLayer2Release = 3;   // 1 to 13 (7 and 11 are empty texts)
const char* NetworkLayerName(uint32_t code);      // low byte; bits 4 to 7 are ignored
const char* Layer1StateName(uint32_t state);      // 0 to 10
const char* EntityIdName(uint32_t id);            // exact Id byte
const char* Capi20CommandName(uint32_t command);
const char* Capi20SubcommandName(uint32_t subcommand);
const char* Capi11CommandName(uint32_t command);
const char* Capi11SubcommandName(uint32_t subcommand);
const char* ManagementRequestName(uint32_t code);  // ASSIGN, MAN_READ, ... REMOVE; null for others

enum class PrimitiveDirection { kRequest, kIndication };

// Append to the line; only the low byte of the code is used.
void FormatReturnCode(uint32_t rc, TextBuilder& line);
void FormatSignallingPrimitive(uint32_t code, TextBuilder& line, PrimitiveDirection direction);
void FormatManagementPrimitive(uint32_t code, TextBuilder& line, PrimitiveDirection direction);
