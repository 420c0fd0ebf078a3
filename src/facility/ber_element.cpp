// One forward pass over the facility octets into the element table: no
// recursion, the nesting is kept as (current parent, current depth) and the
// parent links of the entries already made.
#include <cstring>

#include "facility/ber_element.h"

int32_t ReadBerInteger(ByteView octets, uint32_t offset, uint32_t count) {
  if (count == 0 || count > 4) return 0;
  // Starting from all ones extends the sign: the octets FF 38 give -200, while 00 C8 give 200.
  uint32_t value = (U8Or(octets, offset) & 0x80) ? 0xFFFFFFFFu : 0u;
  for (uint32_t i = 0; i < count; ++i) value = (value << 8) + U8Or(octets, offset + i);
  return static_cast<int32_t>(value);
}

int ReadBerLength(ByteView data, uint32_t start, uint32_t* contentLength, uint8_t* headerLength) {
  uint8_t first;
  // start is the position of the tag, taken as one octet, so the header length counts the tag too.
  // The length octets 82 01 2C mean 300 content octets after a header of 4.
  if (!ReadU8(data, start + 1, &first)) return kBerLengthUndecodable;
  if (first < 0x80) {
    *contentLength = first;
    *headerLength = 2;
    return kBerLengthDefinite;
  }
  if (first == 0x80) {
    *contentLength = 0;
    *headerLength = 2;
    return kBerLengthIndefinite;
  }
  uint32_t n = first & 0x7F;
  // More than four length octets would not fit the 32-bit value. For 0xFF, n is 127 and is refused
  // here as well.
  if (n > 4) return kBerLengthUndecodable;
  uint32_t value = 0;
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t octet;
    if (!ReadU8(data, start + 2 + i, &octet)) return kBerLengthUndecodable;
    value = value << 8 | octet;
  }
  *contentLength = value;
  *headerLength = static_cast<uint8_t>(2 + n);
  return kBerLengthDefinite;
}

namespace {

void ClearFrom(BerElementTable& table, uint32_t from) {
  // Entries from used onward are already empty, so clearing stops there. The walkers rely on this,
  // as they take the first entry not present for the end of the table.
  for (uint32_t i = from; i < table.used; ++i) table.entry[i] = BerElement{};
  if (table.used > from) table.used = from;
}

// Drops the top-level element that contains entry e (and everything after
// it): 2 when an earlier top-level element survives, 255 otherwise.
int BackOff(BerElementTable& table, uint32_t e) {
  // The loop stops at 1 because entry 0 is top-level by construction; if the bad element lies
  // under it, nothing remains to keep.
  for (uint32_t i = e; i >= 1; --i) {
    if (table.entry[i].parent == kBerNoParent) {
      ClearFrom(table, i);
      return kBerParseSyntaxError;
    }
  }
  ClearFrom(table, 0);  // nothing usable
  return kBerParseFailed;
}

// Removes the entries deeper than maxDepth and closes the gaps, renumbering
// indexes and parent links.
void Finish(BerElementTable& table, uint32_t maxDepth, uint32_t deepest) {
  if (deepest <= maxDepth) return;
  uint8_t newIndex[kBerTableEntries];
  uint32_t kept = 0;
  uint32_t i = 0;
  for (; i < kBerTableEntries && table.entry[i].present; ++i) {
    BerElement e = table.entry[i];
    if (e.depth > maxDepth) continue;
    newIndex[i] = static_cast<uint8_t>(kept);
    e.index = static_cast<uint8_t>(kept);
    // A parent stands before its children and is less deep, so it was kept and its new index is
    // already known. With depths 0, 1, 2, 1 and maxDepth 1, entry 3 moves to 2 and still points to
    // parent 0.
    if (e.parent != kBerNoParent) e.parent = newIndex[e.parent];
    table.entry[kept++] = e;
  }
  // The entries after the parsed ones are still empty from the start.
  for (uint32_t k = kept; k < i; ++k) table.entry[k] = BerElement{};
  table.used = kept;
}

bool ZeroPairAt(ByteView data, uint32_t pos) { return U8Or(data, pos, 1) == 0 && U8Or(data, pos + 1, 1) == 0; }

}  // namespace

int ParseBerElements(ByteView data, BerElementTable& table, uint32_t capacity, uint32_t maxDepth) {
  // The entries of the parse before are overwritten one by one; those past
  // the new ones are cleared where the parse ends (table.used counts them).
  table.data = data;
  if (capacity > kBerTableCapacity) capacity = kBerTableCapacity;
  const uint64_t end = data.size;
  uint64_t pos = 0;
  uint32_t used = 0;
  uint8_t depth = 0;
  uint8_t deepest = 0;  // of the entries made
  uint8_t parent = kBerNoParent;

  for (;;) {
    if (pos == end) {
      ClearFrom(table, used);
      Finish(table, maxDepth, deepest);
      return kBerParseComplete;
    }
    if (used >= capacity) {
      if (parent == kBerNoParent) {
        ClearFrom(table, used);
        return kBerParseSyntaxError;
      }
      for (uint32_t i = capacity - 1; i >= 1; --i) {
        if (table.entry[i].parent == kBerNoParent) {
          ClearFrom(table, i);
          return kBerParseSyntaxError;
        }
      }
      ClearFrom(table, 0);  // nothing usable
      return kBerParseFull;
    }

    uint32_t e = used++;
    if (table.used < used) table.used = used;
    BerElement& fresh = table.entry[e];
    fresh.index = static_cast<uint8_t>(e);
    fresh.parent = parent;
    fresh.depth = depth;
    if (depth > deepest) deepest = depth;
    fresh.present = true;
    fresh.start = static_cast<uint32_t>(pos);
    // The short definite form, nearly every length here, read in place.
    uint8_t first;
    int form;
    if (ReadU8(data, fresh.start + 1, &first) && first < 0x80) {
      fresh.contentLength = first;
      fresh.headerLength = 2;
      form = kBerLengthDefinite;
    } else {
      form = ReadBerLength(data, fresh.start, &fresh.contentLength, &fresh.headerLength);
    }
    if (form == kBerLengthUndecodable) return BackOff(table, e);
    fresh.open = form == kBerLengthIndefinite;

    if ((U8Or(data, fresh.start) & 0x20) && (fresh.open || fresh.contentLength > 1)) {
      pos += fresh.headerLength;
      parent = static_cast<uint8_t>(e);
      ++depth;
      continue;
    }

    // Consume the element, then every enclosing element that ends with it.
    uint32_t element = e;
    bool justClosed = false;
    for (;;) {
      BerElement& current = table.entry[element];
      if (current.open) {
        // A primitive element with the indefinite form: its contents end at
        // the first two consecutive zero octets.
        uint64_t scan = current.start + current.headerLength;
        while (scan + 1 < end && !ZeroPairAt(data, static_cast<uint32_t>(scan))) ++scan;
        if (scan + 1 >= end) return BackOff(table, element);
        current.contentLength = static_cast<uint32_t>(scan - (current.start + current.headerLength));
        current.open = false;
        pos = scan + 2;
      } else {
        if (!justClosed) pos += static_cast<uint64_t>(current.headerLength) + current.contentLength;
        justClosed = false;
      }
      if (pos == end) {
        ClearFrom(table, used);
        Finish(table, maxDepth, deepest);
        return kBerParseComplete;
      }
      if (pos > end) return BackOff(table, element);
      if (current.parent == kBerNoParent) {
        parent = kBerNoParent;
        break;
      }
      BerElement& up = table.entry[current.parent];
      if (up.open) {
        if (end - pos < 2) return BackOff(table, element);
        if (!ZeroPairAt(data, static_cast<uint32_t>(pos))) break;
        up.contentLength = static_cast<uint32_t>(pos - (up.start + up.headerLength));
        up.open = false;
        pos += 2;
      } else if (pos != static_cast<uint64_t>(up.start) + up.headerLength + up.contentLength) {
        break;
      }
      --depth;
      parent = up.parent;
      justClosed = true;
      element = current.parent;
    }
  }
}

int FirstChild(BerCursor& cursor) {
  // Entries stand in document order, so a first child can only be the very next entry. The result
  // is 1 at the end of the table and 255 when the next entry is not a child; in both cases the
  // cursor stays put.
  uint32_t next = cursor.at + 1;
  if (next >= kBerTableEntries || !cursor.table->entry[next].present) return 1;
  if (cursor.table->entry[next].depth != CursorElement(cursor).depth + 1) return 255;
  cursor.at = next;
  return 0;
}

int NextSibling(BerCursor& cursor) {
  uint8_t parent = CursorElement(cursor).parent;
  // Descendants in between have other parent indexes and are passed over. Top-level elements share
  // kBerNoParent, so this also steps from one component to the next.
  for (uint32_t i = cursor.at + 1; i < kBerTableEntries && cursor.table->entry[i].present; ++i) {
    if (cursor.table->entry[i].parent == parent) {
      cursor.at = i;
      return 0;
    }
  }
  return 255;
}
