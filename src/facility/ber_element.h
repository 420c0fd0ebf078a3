// Flattened BER: the octets of a facility are parsed once into a fixed table
// of elements in tag order (pre-order), each linked to its enclosing element.
// Every later step walks that table with FirstChild / NextSibling and reads
// contents through the table's view, never through raw pointers.
#pragma once

#include <cstdint>

#include "common/byte_view.h"

constexpr uint32_t kBerTableEntries = 101;  // the last entry always stays empty
constexpr uint32_t kBerTableCapacity = 100;
constexpr uint8_t kBerNoParent = 255;

struct BerElement {
  uint8_t index = 0;    // own position in the table
  uint8_t parent = 0;   // enclosing element, kBerNoParent at top level
  uint8_t depth = 0;    // 0 at top level
  bool present = false; // false marks an empty entry (the element has no start)
  uint32_t start = 0;   // offset of the tag octet in the table's data
  uint8_t headerLength = 0;
  uint32_t contentLength = 0;
  bool open = false;    // indefinite length, end-of-contents not met yet
};

struct BerElementTable {
  ByteView data;  // the octets every entry refers into
  uint32_t used = 0;  // the entries from here on are empty, so a parse clears no more than the last one filled
  BerElement entry[kBerTableEntries];
};

// Parse results.
constexpr int kBerParseComplete = 0;     // data consumed exactly
constexpr int kBerParseFull = 1;         // table full inside the first component
constexpr int kBerParseSyntaxError = 2;  // the components before the faulty one are kept
constexpr int kBerParseFailed = 255;     // fault inside the first component

// Length reading results.
constexpr int kBerLengthDefinite = 0;
constexpr int kBerLengthIndefinite = 1;
constexpr int kBerLengthUndecodable = 2;

// A position in a table: always on a present entry.
struct BerCursor {
  const BerElementTable* table = nullptr;
  uint32_t at = 0;
};

// Big-endian two's-complement number of count octets (0 for count 0 or > 4).
int32_t ReadBerInteger(ByteView octets, uint32_t offset, uint32_t count);

// Reads the length octets of the element whose tag octet is at `start`.
int ReadBerLength(ByteView data, uint32_t start, uint32_t* contentLength, uint8_t* headerLength);

// Flattens `data` into `table` (which it clears first). Entries deeper than
// maxDepth are removed when the data were consumed exactly.
int ParseBerElements(ByteView data, BerElementTable& table, uint32_t capacity, uint32_t maxDepth);

// 0: the cursor moved to the first child. 1: no entry follows. 255: the next
// entry is not a child. The cursor moves only on 0.
int FirstChild(BerCursor& cursor);
// 0: the cursor moved to the next entry with the same parent; 255: none.
int NextSibling(BerCursor& cursor);

inline const BerElement& CursorElement(const BerCursor& cursor) { return cursor.table->entry[cursor.at]; }

inline uint8_t ElementTag(const BerElementTable& table, const BerElement& e) {
  return U8Or(table.data, e.start);
}
inline uint8_t CursorTag(const BerCursor& cursor) { return ElementTag(*cursor.table, CursorElement(cursor)); }

inline bool ElementConstructed(const BerElementTable& table, const BerElement& e) {
  return (ElementTag(table, e) & 0x20) != 0;
}

// The element's content octets as far as they lie inside the data.
inline ByteView ElementContent(const BerElementTable& table, const BerElement& e) {
  return SubView(table.data, e.start + e.headerLength, e.contentLength);
}
inline ByteView CursorContent(const BerCursor& cursor) { return ElementContent(*cursor.table, CursorElement(cursor)); }

// The whole element, tag octet to last content octet, as far as it lies in the data.
inline ByteView ElementOctets(const BerElementTable& table, const BerElement& e) {
  uint64_t n = static_cast<uint64_t>(e.headerLength) + e.contentLength;
  return SubView(table.data, e.start, n > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(n));
}
