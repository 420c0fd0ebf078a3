/*
 * Packs one block of text greedily in a single pass. At each place PutPacked looks through earlier
 * places with the same four-byte hash, takes the longest match among them, and writes either a
 * five-character reference or, through PutLiteral, the character itself. Each place passed is then
 * entered in the hash lists, so that later text can refer to it. The lists are static and belong
 * to the block being packed, so calls must not overlap. They are emptied at the start of a call,
 * which keeps each block readable without the ones before it.
 */
#include "report_pack.h"

#include <cstring>

namespace {

// At six characters a reference of five saves at least one; a shorter match is written out as it
// is.
constexpr uint32_t kShortest = 6;                // a reference takes five characters
// The length digit holds 0 to 63, so the longest match is 6 + 63 = 69 characters; a longer repeat
// takes several references.
constexpr uint32_t kLongest = kShortest + 63;
// 64 * 64 * 64 = 262,144. The distance is written less one, so this farthest one still fits as
// 262,143.
constexpr uint32_t kFarthest = 1u << 18;         // three digits of 64
constexpr uint32_t kHeadBits = 15;
// Bounds the work on very repetitive text, where one hash can have thousands of earlier places; a
// longer match further down the list is then missed, which costs size but not correctness.
constexpr uint32_t kTries = 8;                   // earlier places looked at for each

// The order is part of the format: a digit's index here is its value, and the page's script holds
// the same string. Neither '~' nor '!' may be among them, or the escape could not be told from a
// reference.
constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_";

// The latest place of each four characters' hash, and for each place the
// place before with the same hash (+1; 0: none).
uint32_t head[1u << kHeadBits];
// Not cleared between blocks: an entry is set before head can lead to it, so old values are not
// reached.
uint32_t before[kPackBlockBytes];

// Reads four bytes, so the caller must make sure that p + 3 is still inside the text.
uint32_t HashAt(const unsigned char* p) {
  uint32_t v;
  // Copied because p can stand at any alignment. The value depends on the machine's byte order,
  // but it chooses only where to look and is not written out.
  std::memcpy(&v, p, 4);
  // The product's upper bits mix all four bytes, so the top 15 are kept as the index into head.
  return (v * 2654435761u) >> (32 - kHeadBits);
}

void PutLiteral(TextBuilder& out, char c) {
  unsigned char b = static_cast<unsigned char>(c);
  // A bare '~' would be read as the start of a reference.
  if (b == '~') {
    TextChar(out, '~');
    TextChar(out, '!');
  } else if (b < 0x80) {
    TextChar(out, c);
  } else {
    // Two-byte UTF-8, which the page reads back as one character: 0xE4 becomes 0xC3 0xA4. Lengths
    // and distances therefore count characters of the input, not bytes of the output.
    TextChar(out, static_cast<char>(0xC0 | b >> 6));
    TextChar(out, static_cast<char>(0x80 | (b & 0x3F)));
  }
}

}  // namespace

void PutPacked(TextBuilder& out, const char* text, uint32_t n) {
  // Characters past the block size are not written, because before has one entry for each place of
  // a block; longer text has to be split by the caller.
  if (n > kPackBlockBytes) n = kPackBlockBytes;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  std::memset(head, 0, sizeof head);
  auto remember = [&](uint32_t at) {
    // The last three places have no four characters to hash, so they are not entered.
    if (at + 4 > n) return;
    uint32_t h = HashAt(p + at);
    before[at] = head[h];
    head[h] = at + 1;
  };
  uint32_t i = 0;
  while (i < n) {
    uint32_t best = 0, distance = 0;
    if (i + kShortest <= n) {
      uint32_t limit = n - i < kLongest ? n - i : kLongest;
      // Places are stored plus one, so that 0 can end the list and place 0 can still be found.
      uint32_t candidate = head[HashAt(p + i)];
      for (uint32_t tries = 0; candidate && tries < kTries; ++tries) {
        uint32_t from = candidate - 1;
        // The list runs from the nearest place to older ones: after one that is too far, the rest
        // are too.
        if (i - from > kFarthest) break;
        // A candidate can beat the best match only if it also agrees at the first character past
        // that length, so this one comparison spares most full ones. The place is inside the text,
        // because a match that reaches the limit ends the search.
        if (p[from + best] == p[i + best]) {
          uint32_t length = 0;
          while (length < limit && p[from + length] == p[i + length]) ++length;
          // Only a longer match replaces the best, so among equal ones the nearest is kept.
          if (length > best) {
            best = length;
            distance = i - from;
            if (length == limit) break;
          }
        }
        candidate = before[from];
      }
    }
    if (best >= kShortest) {
      // For a distance of 5000, d is 4999 = 1 * 4096 + 14 * 64 + 7, written "1E7". The source may
      // overlap the copy: ten times 'a' becomes "a~3000", one literal and then nine characters
      // from one back.
      uint32_t d = distance - 1;
      char reference[5] = {'~', kDigits[best - kShortest], kDigits[d >> 12], kDigits[d >> 6 & 63], kDigits[d & 63]};
      TextPut(out, reference, 5);
      // The copied places are entered as well, so later text can match from the middle of a
      // repeat.
      for (uint32_t k = 0; k < best; ++k) remember(i + k);
      i += best;
    } else {
      PutLiteral(out, text[i]);
      remember(i);
      ++i;
    }
  }
}
