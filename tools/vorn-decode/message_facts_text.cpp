/*
 * Breaks the decoded facts of a signalling message into short labelled pieces. Each piece is
 * composed in a local line and copied by Keep into one shared character array, where start and
 * length mark it; the pieces carry no terminating zero.
 */
#include "message_facts_text.h"

#include "call_text.h"
#include "facility/rose_codes.h"
#include "q931/cause_texts.h"
#include "q931/q931_decoder.h"

namespace {

// Room for one piece, composed in a line and then kept.
void Keep(FactPieces* p, FactKind kind, const TextLine& line) {
  // An empty line takes no slot, so callers may compose a fact that turns out to have no text.
  if (p->count >= kFactPiecesMax || line.length == 0) return;
  uint32_t n = line.length;
  // The piece that overruns the array is cut: with 500 of 512 characters used, 12 are kept. Later
  // ones find no room and are dropped.
  if (n > kFactPiecesText - p->used) n = kFactPiecesText - p->used;
  if (n == 0) return;
  for (uint32_t i = 0; i < n; ++i) p->text[p->used + i] = line.buffer[i];
  p->kind[p->count] = kind;
  p->start[p->count] = static_cast<uint16_t>(p->used);
  p->length[p->count] = static_cast<uint16_t>(n);
  p->count += 1;
  p->used += n;
}

// Any tag but the three named here reads as "invoke".
const char* ComponentWord(uint8_t tag) {
  switch (tag) {
    case kTagReturnResult: return "result";
    case kTagReturnError: return "error";
    case kTagReject: return "reject";
    default: return "invoke";
  }
}

}  // namespace

void PutMessageName(TextBuilder& out, uint8_t messageType) {
  const char* name = Q931MessageTypeName(messageType);
  if (name) {
    TextPuts(out, name);
    return;
  }
  TextPuts(out, "MT");
  TextHexLower(out, messageType, 2);
}

void MessageFactPieces(const SignallingFacts& facts, FactPieces* pieces) {
  *pieces = FactPieces{};
  if (facts.calling.present || facts.called.present) {
    TextLine line;
    PutCallNumber(line, facts.calling);
    if (facts.called.present) {
      // A called number alone starts with the arrow, without a leading space; a calling number
      // alone ends with it, as in "4935 ->".
      if (line.length) TextChar(line, ' ');
      TextPuts(line, "-> ");
      PutCallNumber(line, facts.called);
    } else {
      TextPuts(line, " ->");
    }
    Keep(pieces, kFactNumbers, line);
  }
  {
    TextLine line;
    PutCallChannel(line, facts.channel);
    Keep(pieces, kFactChannel, line);
  }
  if (facts.hasCause) {
    TextLine line;
    PutCauseNamed(line, facts.discriminator, facts.causeValue);
    Keep(pieces, kFactCause, line);
  }
  for (uint32_t i = 0; i < facts.componentCount; ++i) {
    const FacilityComponentFact& c = facts.component[i];
    TextLine line;
    if (c.hasOperation) {
      PutCallOperation(line, c.operation);
      // An invoke shows just its operation; an answer adds its word, as the name alone would read
      // like the request.
      if (c.tag != kTagInvoke) {
        TextChar(line, ' ');
        TextPuts(line, ComponentWord(c.tag));
      }
    } else {
      TextPuts(line, ComponentWord(c.tag));
    }
    Keep(pieces, kFactOperation, line);
  }
  // Marks that the message held more components than the facts list.
  if (facts.componentsDropped) {
    TextLine line;
    TextPuts(line, "...");
    Keep(pieces, kFactOperation, line);
  }
}
