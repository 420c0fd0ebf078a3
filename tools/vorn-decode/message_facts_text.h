// The facts of one signalling message as short pieces of text ("4935 ->
// 5551234", "B1", "cause 17 User busy", an operation's name): what a
// ladder's arrow and a report's note show beside the message's name.
#pragma once

#include <cstdint>

#include "common/text_out.h"
#include "decode/signalling_facts.h"

constexpr uint32_t kFactPiecesMax = 12;
constexpr uint32_t kFactPiecesText = 512;

enum FactKind : uint8_t { kFactNumbers, kFactChannel, kFactCause, kFactOperation };

struct FactPieces {
  uint32_t count = 0;
  FactKind kind[kFactPiecesMax] = {};
  uint16_t start[kFactPiecesMax] = {};
  uint16_t length[kFactPiecesMax] = {};
  char text[kFactPiecesText] = {};
  uint32_t used = 0;
};

// The message's name ("SETUP", "REL_COM", "MT7f" for a type without one).
void PutMessageName(TextBuilder& out, uint8_t messageType);

// The pieces of the facts, in the order numbers, channel, cause, operations.
void MessageFactPieces(const SignallingFacts& facts, FactPieces* pieces);
